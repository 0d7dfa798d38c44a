/*
 * Asks for the business's name or kind in a dialog and writes the answer to the store. Both
 * coroutines build the content first, start the dialog, set the keyboard focus while it is open
 * and then wait for the answer. The dialog is held in a QPointer because it may be destroyed
 * during that wait. The store is written after the wait, and a dismissed dialog changes nothing.
 */
#include "navigation/business_profile_dialogs.h"

#include "data/store/velto_store.h"
#include "domain/enums/business_kind_labels.h"
#include "theme/velto_theme.h"
#include "widgets/buttons/laid_out_button.h"
#include "widgets/icon_glyph.h"
#include "widgets/responsive_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// One kind of business as a row of the sheet: its label in bold over its description.
QPushButton* kindRow(BusinessKind kind, bool current, QWidget* parent) {
    auto* row = new LaidOutButton(parent);
    row->setObjectName(QStringLiteral("businessKindRow-%1").arg(businessKindNames.name(kind)));
    row->setProperty("veltoRole", QStringLiteral("text"));
    row->setProperty("selected", current);
    // Keeps the row from becoming an auto-default button of the dialog, which Enter could press.
    row->setAutoDefault(false);
    // The button has no text of its own, since its words lie in child labels, so assistive tools
    // need the name set here.
    row->setAccessibleName(businessKindLabel(kind));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* label = new QLabel(businessKindLabel(kind), row);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* description = new QLabel(businessKindDescription(kind), row);
    description->setProperty("veltoRole", QStringLiteral("muted"));
    description->setWordWrap(true);
    texts->addWidget(label);
    texts->addWidget(description);
    line->addLayout(texts, 1);
    // The mark goes at the right end, because the texts take all the stretch of the line.
    if (current)
        line->addWidget(new IconGlyph(QStringLiteral("check"), 20, primaryTone, row));
    return row;
}

} // namespace

QCoro::Task<> renameBusiness(QWidget& context, VeltoStore& store) {
    auto* field = new QLineEdit(store.settings().businessName);
    field->setObjectName(QStringLiteral("businessNameField"));
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("Nombre del negocio"), field);
    dialog->setObjectName(QStringLiteral("renameBusinessDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    // A QCoro task starts running when it is called, so keeping it in a variable leaves room to
    // set the focus and selection before waiting. Awaiting it directly would delay them until
    // after the answer.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    field->setFocus();
    field->selectAll();
    const std::optional<int> answer = co_await asking;
    // The text is copied out before the dialog is scheduled for deletion, and the field is not
    // touched if the dialog has already gone.
    const QString name = dialog != nullptr ? field->text() : QString();
    if (dialog != nullptr)
        dialog->deleteLater();
    // An empty answer does not equal dialogConfirmed, so closing without a choice is treated like
    // cancelling.
    if (answer == dialogConfirmed)
        store.setBusinessName(name);
}

QCoro::Task<> pickBusinessKind(QWidget& context, VeltoStore& store) {
    auto* body = new QWidget;
    // Wide enough for most descriptions on one line, as the home page's sheet for the same choice.
    body->setMinimumWidth(420);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* hint =
        new QLabel(QStringLiteral("Cambia menús y nombres (mesa ↔ sillón, mesero ↔ barista…)."), body);
    hint->setProperty("veltoRole", QStringLiteral("muted"));
    hint->setWordWrap(true);
    column->addWidget(hint);
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("Tipo de empresa"), body, std::nullopt, true);
    dialog->setObjectName(QStringLiteral("businessKindSheet"));
    // Lives in the coroutine's frame, which persists across the wait, so the rows can write to it
    // by reference.
    std::optional<BusinessKind> chosen;
    QPushButton* currentRow = nullptr;
    for (const BusinessKind kind : allBusinessKinds) {
        const bool current = kind == store.settings().businessKind;
        QPushButton* row = kindRow(kind, current, body);
        // With the dialog as context object, the connection ends when the dialog is destroyed.
        QObject::connect(row, &QPushButton::clicked, dialog, [&chosen, kind, sheet = dialog.data()] {
            // The choice is stored before the sheet is accepted, because accepting can resume the
            // coroutine that reads it.
            chosen = kind;
            sheet->accept();
        });
        column->addWidget(row);
        if (current)
            currentRow = row;
    }
    column->addStretch(1);
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    if (currentRow != nullptr)
        currentRow->setFocus();
    // The answer itself is not used: a clicked row has set the choice, and any other way out
    // leaves it empty.
    co_await asking;
    if (dialog != nullptr)
        dialog->deleteLater();
    if (chosen)
        store.setBusinessKind(*chosen);
}

} // namespace velto
