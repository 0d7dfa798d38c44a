/*
 * Runs the two dialogs that change settings of this device: its ticket printing and its identity.
 * Each coroutine shows a dialog, waits, and goes on only if the answer was a confirmation and the
 * widget that asked is still shown. Because that widget can be destroyed during the wait, it is
 * watched through a QPointer instead of being used by reference afterwards. The outcome is
 * reported in a message over the same widget.
 */
#include "navigation/device_dialogs.h"

#include "core/errors.h"
#include "data/store/velto_store.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace velto {

namespace {

// The order of the choices in the combo box. The preselected row is found by position here, so the
// box must be filled in this same order.
constexpr std::array printModes{TicketPrintMode::never, TicketPrintMode::ask, TicketPrintMode::always};

QLabel* smallText(const QString& text, QWidget* parent) {
    // The parent may be null when the label is about to be added to a layout, which then gives it
    // the layout's widget as parent.
    auto* label = new QLabel(text, parent);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("font-size: 12px;"));
    return label;
}

// A field under its label with an explanatory line beneath.
QLineEdit* labelledField(QVBoxLayout& column, const QString& label, const QString& explanation,
                         const QString& text, const QString& name) {
    auto* heading = new QLabel(label);
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    // Ties the heading to its field, so that assistive tools can tell which label names it.
    heading->setBuddy(field);
    column.addWidget(heading);
    column.addWidget(field);
    column.addWidget(smallText(explanation, nullptr));
    return field;
}

} // namespace

qint64 typedTicketCopies(const QString& text) {
    bool whole = false;
    // Spaces around the number are dropped and base 10 is forced: " 3 " gives 3 and "010" gives
    // 10, while an empty text, "2.5" or a number too large for 64 bits fails and gives 1. Range is
    // not checked here, so "25" gives 25 and "-4" gives -4.
    const qint64 copies = text.trimmed().toLongLong(&whole, 10);
    return whole ? copies : 1;
}

QCoro::Task<> editPosPrintSettings(QWidget& context, VeltoStore& store) {
    const QPointer<QWidget> view(&context);
    // Read only to fill the fields before the wait; after it, the values come from the fields.
    const StoreSettings& settings = store.settings();
    auto* body = new QWidget;
    body->setFixedWidth(420);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        smallText(QStringLiteral("Solo aplica a este dispositivo. El ticket operativo no es CFDI. Por "
                                 "seguridad no se autoimprime hasta que elijas esa opción."),
                  body));
    auto* modeLabel = new QLabel(QStringLiteral("Después de cobrar"), body);
    auto* modes = new QComboBox(body);
    modes->setObjectName(QStringLiteral("printModeField"));
    // Each row carries its mode as data, so reading the choice back depends neither on the
    // translated label nor on the row's position.
    for (const TicketPrintMode mode : printModes)
        modes->addItem(ticketPrintModeLabel(mode), static_cast<int>(mode));
    // The distance from the start of the array is the row number: the mode ask gives 1 and always
    // gives 2.
    modes->setCurrentIndex(static_cast<int>(
        std::find(printModes.begin(), printModes.end(), settings.ticketPrintMode) - printModes.begin()));
    modeLabel->setBuddy(modes);
    column->addWidget(modeLabel);
    column->addWidget(modes);
    QLineEdit* printer =
        labelledField(*column, QStringLiteral("Impresora preferida (opcional)"),
                      QStringLiteral("Nombre o etiqueta; en web se usa el diálogo del sistema"),
                      settings.preferredPrinterName.value_or(QString()), QStringLiteral("printerNameField"));
    QLineEdit* copies =
        labelledField(*column, QStringLiteral("Copias"), QStringLiteral("1 a 9"),
                      QString::number(settings.ticketPrintCopies), QStringLiteral("printCopiesField"));
    // This is only a hint to on-screen keyboards and does not restrict what is typed, so the text
    // still has to be parsed on saving.
    copies->setInputMethodHints(Qt::ImhDigitsOnly);

    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("Impresión de tickets"), body);
    dialog->setObjectName(QStringLiteral("printSettingsDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    // The dialog is started here and awaited below, which lets the focus be set while it is open.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    modes->setFocus();
    const std::optional<int> answer = co_await asking;
    // The fields belong to the dialog's content, so if the dialog was destroyed there is nothing
    // left to read.
    if (dialog == nullptr)
        co_return;
    // The three values are copied out before the dialog is scheduled for deletion.
    const auto mode = static_cast<TicketPrintMode>(modes->currentData().toInt());
    const QString printerText = printer->text();
    const QString copiesText = copies->text();
    dialog->deleteLater();
    if (answer != dialogConfirmed || !stillShown(view))
        co_return;
    // The last argument is true when the printer name is empty or holds only spaces. The name
    // itself is passed on untrimmed, and the number of copies is not limited before the store
    // receives it.
    store.setPosPrintSettings(mode, typedTicketCopies(copiesText), printerText,
                              printerText.trimmed().isEmpty());
    showMessage(view, QStringLiteral("Impresión: %1").arg(ticketPrintModeLabel(mode)));
}

QCoro::Task<> changeDeviceIdentity(QWidget& context, VeltoStore& store) {
    // Used after both waits below, where the reference could already point to a destroyed widget.
    const QPointer<QWidget> view(&context);
    auto* text =
        new QLabel(QStringLiteral("Se generará un nuevo identificador para este dispositivo. Los datos del "
                                  "negocio se quedan como están. Este cambio solo ocurre cuando tú lo "
                                  "pides, nunca en silencio."));
    text->setWordWrap(true);
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("Cambiar dispositivo"), text);
    dialog->setObjectName(QStringLiteral("deviceChangeDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Generar nuevo ID"), dialogConfirmed, true);
    const std::optional<int> answer = co_await dialog->ask();
    // No field has to be read here, so a dialog that is already gone only skips its deletion.
    if (dialog != nullptr)
        dialog->deleteLater();
    if (answer != dialogConfirmed || !stillShown(view))
        co_return;
    // Stays empty on success, which is what selects the success message at the end.
    std::optional<QString> failure;
    try {
        // The new identity is requested only after the confirmation. A failure is caught here and
        // shown as text, so it does not leave the coroutine with the task.
        co_await store.rotateDeviceIdentity();
    } catch (const Error& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        // A standard exception gives plain bytes, which are read as UTF-8, while Error already
        // supplies a QString.
        failure = QString::fromUtf8(error.what());
    }
    showMessage(view,
                failure.value_or(QStringLiteral("Listo: este dispositivo ya tiene su nueva identidad.")));
}

} // namespace velto
