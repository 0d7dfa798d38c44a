/*
 * Asks the user for the merged values of a customer conflict and hands them back as a map. The
 * coroutine fills five fields from its own copy of the local version, opens the dialog and
 * suspends until it closes. A handler on the apply button checks the name and records the outcome
 * in a flag of the suspended coroutine. Once resumed, the code writes the fields back into the
 * map, and keys without a field pass through unchanged.
 */
#include "features/sync/sync_conflict_edit_dialog.h"

#include "widgets/labels/text_labels.h"
#include "widgets/responsive_dialog.h"
#include "widgets/responsive_form_row.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Codes for the two dialog actions. The awaited answer is not compared with them, as the `applied`
// flag decides the outcome.
enum EditAnswer { cancel, apply };

constexpr int notesLines = 3;

// Text is returned as it is and null becomes an empty field; a value of another type is converted,
// so that a phone stored as a number can still be edited.
QString textOf(const quarnel::Map& map, QStringView key) {
    const quarnel::Value value = map.value(key);
    if (const QString* text = value.textIf())
        return *text;
    return value.isNull() ? QString() : quarnel::valueToText(value);
}

// "  555 " is stored as "555", while "   " becomes null rather than an empty string.
quarnel::Value orNull(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? quarnel::Value() : quarnel::Value(trimmed);
}

QLineEdit* lineField(const QString& name, const QString& text) {
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    return field;
}

} // namespace

QCoro::Task<std::optional<quarnel::Map>> editConflictResolution(QWidget& context, quarnel::Map local) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLineEdit* name = lineField(QStringLiteral("resolutionName"), textOf(local, u"name"));
    QLineEdit* phone = lineField(QStringLiteral("resolutionPhone"), textOf(local, u"phone"));
    QLineEdit* email = lineField(QStringLiteral("resolutionEmail"), textOf(local, u"email"));
    QLineEdit* rfc = lineField(QStringLiteral("resolutionRfc"), textOf(local, u"rfc"));
    auto* notes = new QPlainTextEdit(textOf(local, u"notes"));
    notes->setObjectName(QStringLiteral("resolutionNotes"));
    // Tab moves on to the next widget instead of typing a tab into the notes.
    notes->setTabChangesFocus(true);
    // Room for three lines plus 28 px: with a line spacing of 16 px the height is 3 * 16 + 28 = 76
    // px.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * notesLines + 28);

    column->addWidget(captionedField(QStringLiteral("Nombre"), name, body));
    auto* contact = new ResponsiveFormRow(Qt::AlignTop, body);
    contact->addField(captionedField(QStringLiteral("Teléfono"), phone, contact), 1);
    contact->addGap(12);
    contact->addField(captionedField(QStringLiteral("Correo"), email, contact), 1);
    column->addWidget(contact);
    column->addWidget(captionedField(QStringLiteral("RFC"), rfc, body));
    column->addWidget(captionedField(QStringLiteral("Notas"), notes, body));

    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("Editar resolución"), body, std::nullopt, true);
    dialog->setObjectName(QStringLiteral("editResolutionDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), cancel);
    QPushButton* applyButton = dialog->addAction(QStringLiteral("Aplicar"), apply, true);
    // A customer needs a name: the dialog stays open until one is written.
    bool applied = false;
    // Removes whatever the button's click was connected to on the dialog, so that the handler
    // below alone decides whether the dialog closes.
    QObject::disconnect(applyButton, &QPushButton::clicked, dialog.data(), nullptr);
    // `applied` is captured by reference; it lives in the coroutine's frame, which stays suspended
    // while the dialog is open.
    QObject::connect(applyButton, &QPushButton::clicked, dialog.data(), [&applied, dialog, name] {
        if (name->text().trimmed().isEmpty()) {
            dialog->showRefusal(QStringLiteral("Escribe el nombre del cliente"));
            name->setFocus();
            return;
        }
        applied = true;
        dialog->accept();
    });
    // A QCoro task starts running at the call, so the dialog has been asked to open before the
    // name takes the focus; awaiting comes last.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    name->setFocus();
    co_await asking;
    // If the dialog was destroyed during the wait, the fields may be gone too, so this counts as
    // cancelled and they are not read.
    if (dialog == nullptr || !applied) {
        if (dialog != nullptr)
            dialog->deleteLater();
        co_return std::nullopt;
    }
    // The fields are read before the dialog is scheduled for deletion. The name goes in without
    // orNull, since the handler has already refused a blank one.
    local.insert(QStringLiteral("name"), name->text().trimmed());
    local.insert(QStringLiteral("phone"), orNull(phone->text()));
    local.insert(QStringLiteral("email"), orNull(email->text()));
    local.insert(QStringLiteral("rfc"), orNull(rfc->text()));
    local.insert(QStringLiteral("notes"), orNull(notes->toPlainText()));
    dialog->deleteLater();
    co_return local;
}

} // namespace velto
