/*
 * Builds the text-entry dialogs of the warehouse screens and hands back what was typed. askTexts()
 * turns plain labels into fields and passes them to askFields(), which lays out a label and an
 * editor for each, suspends until the dialog is answered and then reads the editors in the same
 * order. Texts come back untrimmed and unchecked, so callers do both.
 */
#include "features/wms/wms_dialogs.h"

#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace velto {

namespace {

// Sizes the multi-line editor, with 12 added for its frame: 2 * 22 + 12 = 56 at least, 5 * 22 + 12
// = 122 at most.
constexpr int fieldLineHeight = 22;

QWidget* fieldEditor(const AskedField& field, QWidget* parent) {
    if (field.multiLine) {
        auto* edit = new QPlainTextEdit(field.text, parent);
        // Two to five lines high.
        edit->setMinimumHeight(2 * fieldLineHeight + 12);
        edit->setMaximumHeight(5 * fieldLineHeight + 12);
        return edit;
    }
    auto* edit = new QLineEdit(field.text, parent);
    if (field.numeric) {
        // Takes digits with at most one point or comma and spaces around them: "12,5" passes, "-3"
        // cannot be typed. Every part is optional, so an empty field passes too and the caller has
        // to deal with it.
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral(R"(\s*[0-9]*[.,]?[0-9]*\s*)")), edit));
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    }
    return edit;
}

// The second cast is used without a test because fieldEditor() makes just these two kinds; a third
// kind needs its own branch here.
QString typedIn(const QWidget* editor) {
    if (const auto* line = qobject_cast<const QLineEdit*>(editor))
        return line->text();
    return qobject_cast<const QPlainTextEdit*>(editor)->toPlainText();
}

} // namespace

QCoro::Task<std::optional<QStringList>> askFields(QWidget* parent, QString title, QString name,
                                                  std::vector<AskedField> fields, QString lead,
                                                  QString confirm) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!lead.isEmpty()) {
        auto* line = new QLabel(lead);
        line->setObjectName(name + QStringLiteral("Lead"));
        line->setWordWrap(true);
        column->addWidget(line);
        column->addSpacing(6);
    }
    std::vector<QWidget*> editors;
    for (const AskedField& field : fields) {
        auto* label = new QLabel(field.label);
        label->setProperty("veltoRole", QStringLiteral("muted"));
        QWidget* editor = fieldEditor(field, body);
        // The size before push_back() is the index of this field, so the first is Field0.
        editor->setObjectName(name + QStringLiteral("Field") + QString::number(editors.size()));
        editor->setAccessibleName(field.label);
        label->setBuddy(editor);
        column->addWidget(label);
        column->addWidget(editor);
        editors.push_back(editor);
    }
    // The dialog may be deleted along with its parent during the wait, and the guarded pointer
    // then turns null. That is tested before the dialog or its editors are touched.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(parent, title, body);
    dialog->setObjectName(name);
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(confirm, dialogConfirmed, true);
    if (!editors.empty())
        editors.front()->setFocus();
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog.isNull())
        co_return std::nullopt;
    // Deletion waits for the event loop, so the editors can still be read below.
    dialog->deleteLater();
    // An empty answer also differs from dialogConfirmed and so counts as cancelled.
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    QStringList texts;
    for (const QWidget* editor : editors)
        texts << typedIn(editor);
    co_return texts;
}

QCoro::Task<std::optional<QStringList>> askTexts(QWidget* parent, QString title, QStringList labels) {
    std::vector<AskedField> fields;
    for (const QString& label : labels)
        fields.push_back({.label = label});
    // The number of labels picks the object name: one label gives "newWarehouseDialog", any other
    // number "newLocationDialog", whose third field is then "newLocationDialogField2".
    const QString name = labels.size() == 1 ? QStringLiteral("newWarehouse") : QStringLiteral("newLocation");
    const QString dialogName = name + QStringLiteral("Dialog");
    co_return co_await askFields(parent, title, dialogName, std::move(fields));
}

} // namespace velto
