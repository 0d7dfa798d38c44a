/*
 * Shows the form for one payment method in a dialog and hands back an edited copy of the draft.
 * The widgets start from the draft, the coroutine waits for the dialog's answer, and only a
 * confirmed answer copies the widgets' values into the draft. Values without a widget, such as the
 * id, the kind and the sort order, pass through unchanged. The name is returned as typed, so
 * trimming and refusing a blank one are left to the caller.
 */
#include "features/config/metodos_pago_editor.h"

#include "domain/fiscal/cfdi_catalog.h"
#include "widgets/responsive_dialog.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int editorWidth = 460;

// Each item shows the code and its label but carries the bare code as data, which is what the
// search below and the editor's result use.
QComboBox* paymentFormBox(const QString& chosen, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("paymentFormBox"));
    for (const CfdiCatalogEntry& entry : CfdiCatalog::paymentForms()) {
        const QString code = QString::fromUtf8(entry.code);
        box->addItem(code + u' ' + QString::fromUtf8(entry.label), code);
    }
    // A method without a form, or with one the catalogue lacks, starts with nothing chosen.
    box->setCurrentIndex(box->findData(chosen));
    return box;
}

// A switch with its text before it, in a row added to `column`, as the other settings pages show them.
ToggleSwitch* switchRow(const QString& text, const QString& name, bool on, QVBoxLayout& column,
                        QWidget* parent) {
    auto* toggle = new ToggleSwitch(parent);
    toggle->setObjectName(name);
    toggle->setAccessibleName(text);
    toggle->setChecked(on);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(text, parent);
    // A label's buddy ties the text to its control, as done for the name and form labels too.
    label->setBuddy(toggle);
    row->addWidget(label, 1);
    row->addWidget(toggle);
    column.addLayout(row);
    return toggle;
}

} // namespace

QCoro::Task<std::optional<PaymentMethodDraft>> editPaymentMethod(QWidget& context, PaymentMethodDraft draft) {
    auto* body = new QWidget;
    // 460 - 48 gives the body a minimum width of 412 pixels.
    body->setMinimumWidth(editorWidth - 48);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* nameLabel = new QLabel(QStringLiteral("Nombre para caja"), body);
    auto* name = new QLineEdit(draft.name, body);
    name->setObjectName(QStringLiteral("paymentMethodName"));
    name->setPlaceholderText(QStringLiteral("Ej. Terminal Clip débito"));
    nameLabel->setBuddy(name);
    column->addWidget(nameLabel);
    column->addWidget(name);

    auto* formLabel = new QLabel(QStringLiteral("Forma de pago SAT"), body);
    QComboBox* form = paymentFormBox(draft.satFormaPago, body);
    formLabel->setBuddy(form);
    column->addWidget(formLabel);
    column->addWidget(form);

    ToggleSwitch* active = switchRow(QStringLiteral("Disponible para cobrar"),
                                     QStringLiteral("paymentMethodActive"), draft.active, *column, body);
    ToggleSwitch* reference =
        switchRow(QStringLiteral("Solicitar referencia"), QStringLiteral("paymentMethodReference"),
                  draft.requiresReference, *column, body);
    auto* referenceHint = new QLabel(QStringLiteral("Útil para transferencias o cheques."), body);
    referenceHint->setProperty("veltoRole", QStringLiteral("muted"));
    column->addWidget(referenceHint);
    // Stays null for a method that is not cash, and the result below relies on that. A fresh draft
    // has the kind `clip`, so a new method never shows this switch.
    ToggleSwitch* change = nullptr;
    if (draft.legacyMethod == PaymentMethod::cash)
        change = switchRow(QStringLiteral("Puede dar cambio"), QStringLiteral("paymentMethodChange"),
                           draft.allowsChange, *column, body);

    const QString title = draft.id ? QStringLiteral("Editar método") : QStringLiteral("Nuevo método");
    // Becomes null if the dialog is destroyed while the coroutine waits, for instance together
    // with `context`.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(&context, title, body);
    dialog->setObjectName(QStringLiteral("paymentMethodEditor"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    // The task runs from this call on, so the name takes the focus before the coroutine suspends
    // for the answer.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    name->setFocus();
    const std::optional<int> answer = co_await asking;
    // This test comes before any widget is read, since the fields must not be touched once the
    // dialog is gone.
    if (dialog == nullptr)
        co_return std::nullopt;
    // Deletion waits for the event loop, and nothing below suspends, so the fields can still be
    // read in the lines that follow.
    dialog->deleteLater();
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    draft.name = name->text();
    // With nothing chosen the draft keeps its former code, so opening and saving a method whose
    // code the catalogue lacks does not erase it.
    if (form->currentIndex() >= 0)
        draft.satFormaPago = form->currentData().toString();
    draft.active = active->isChecked();
    draft.requiresReference = reference->isChecked();
    // Without the switch the flag becomes false, even if the draft arrived with it set.
    draft.allowsChange = change != nullptr && change->isChecked();
    co_return draft;
}

} // namespace velto
