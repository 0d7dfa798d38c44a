/*
 * Asks for a quantity in a dialog and, for a line of the open ticket, writes the answer back to
 * the store. Both public coroutines go through one dialog routine and differ in title, starting
 * text and confirm label. The caller is suspended while the dialog is open, so editCartQty checks
 * afterwards that its widget still exists and looks the line up again before changing it.
 */
#include "features/caja/ticket_sheet.h"

#include "core/decimal_text.h"
#include "core/errors.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "widgets/guarded_action.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// A quantity field in a dialog; the number it holds on confirmation, none when cancelled.
QCoro::Task<std::optional<double>> askQuantity(QWidget* context, QString title, QString initial,
                                               QString confirmText) {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Cantidad o kilos"), body);
    auto* field = new QLineEdit(initial, body);
    field->setObjectName(QStringLiteral("qtyField"));
    // Limits the characters, not the shape: "1.,2" can still be typed, and the parsing on
    // confirmation decides what it is worth. A minus sign cannot be typed.
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->selectAll();
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);

    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(context, title, body);
    dialog->setObjectName(QStringLiteral("qtyDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), 0);
    dialog->addAction(confirmText, dialogConfirmed, true);
    field->setFocus();

    const std::optional<int> answer = co_await dialog->ask();
    std::optional<double> qty;
    if (dialog != nullptr) {
        // Text that cannot be parsed becomes 0, so an empty result means only that nothing was
        // confirmed.
        if (answer == dialogConfirmed)
            qty = parseDecimalText(field->text()).value_or(0);
        dialog->deleteLater();
    }
    co_return qty;
}

} // namespace

QCoro::Task<std::optional<double>> askQty(QWidget* context, QString title) {
    co_return co_await askQuantity(context, title, QStringLiteral("1"), QStringLiteral("Agregar"));
}

QCoro::Task<> editCartQty(QWidget* context, VeltoStore& store, qsizetype index) {
    const std::vector<CartLine>& cart = store.state().ticket.cart;
    // The range is tested first because the serial number test already indexes the cart.
    if (index < 0 || index >= std::ssize(cart) || !cart[static_cast<std::size_t>(index)].serialIds.isEmpty())
        co_return;
    // A copy: the ticket may change while the dialog is open.
    const CartLine line = cart[static_cast<std::size_t>(index)];
    const QPointer<QWidget> screen = context;
    const std::optional<double> qty =
        co_await askQuantity(context, line.item.name, formatQtyPlain(line.qty), QStringLiteral("Ok"));
    if (!qty || screen == nullptr)
        co_return;
    runGuarded(*screen, [&store, &line, &qty] {
        // Found again by its article and lot: the lines may have moved or gone meanwhile.
        const std::vector<CartLine>& lines = store.state().ticket.cart;
        // If an earlier line was removed meanwhile, the line edited at index 2 is found at index 1
        // and the quantity goes there.
        const auto same = std::ranges::find_if(lines, [&line](const CartLine& other) {
            return other.item.id == line.item.id && other.lotId == line.lotId && other.serialIds.isEmpty();
        });
        if (same == lines.end())
            throw StateError(line.item.name + QStringLiteral(" ya no está en el ticket"));
        store.setCartLineQty(std::distance(lines.begin(), same), *qty);
    });
}

} // namespace velto
