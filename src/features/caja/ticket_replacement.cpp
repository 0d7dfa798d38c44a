#include "features/caja/ticket_replacement.h"

#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "widgets/guarded_action.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <numeric>

namespace velto {

namespace {

constexpr int replacementDialogWidth = 440;

enum ReplacementAnswer { keepAnswer = dialogCancelled, replaceAnswer = dialogConfirmed, holdAnswer };

// Counted as the held carts count them, so the held ticket reads the same number.
QString openTicketTitle(const std::vector<CartLine>& cart) {
    const double articles = std::accumulate(cart.begin(), cart.end(), 0.0,
                                            [](double sum, const CartLine& line) { return sum + line.qty; });
    const QString count = formatQtyPlain(articles);
    return QStringLiteral("El ticket abierto tiene %1 %2")
        .arg(count, forQuantity(count, u"artículo", u"artículos"));
}

} // namespace

QCoro::Task<bool> askToReplaceTicket(QWidget& context, VeltoStore& store) {
    const std::vector<CartLine>& cart = store.state().ticket.cart;
    if (cart.empty())
        co_return true;
    const QPointer<QWidget> screen(&context);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(QStringLiteral("Apártalo para retomarlo después desde las cuentas en espera, o "
                                           "reemplázalo: sus artículos se quitan del ticket."),
                            body);
    text->setObjectName(QStringLiteral("ticketReplacementText"));
    text->setWordWrap(true);
    column->addWidget(text);
    reserveDialogWidth(*column, replacementDialogWidth);

    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, openTicketTitle(cart), body, QStringLiteral("receipt_long"));
    dialog->setObjectName(QStringLiteral("ticketReplacementQuestion"));
    dialog->addAction(QStringLiteral("Cancelar"), keepAnswer);
    QPushButton* replace = dialog->addAction(QStringLiteral("Reemplazar"), replaceAnswer);
    // Outlined: a plain button with its border, apart from "Cancelar".
    replace->setProperty("veltoRole", QString());
    QPushButton* hold = dialog->addAction(QStringLiteral("Apartar y continuar"), holdAnswer, true);
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    hold->setFocus();
    const std::optional<int> answer = co_await asking;
    if (dialog != nullptr)
        dialog->deleteLater();
    if (!stillShown(screen) || !answer || *answer == keepAnswer)
        co_return false;
    if (*answer == replaceAnswer)
        co_return true;
    // Without the hold button's "Cuenta suspendida": a refusal of the charge that follows shows at once
    // instead of queueing behind it, and the register's held carts button counts the held ticket.
    co_return runGuarded(*screen, [&store] { store.suspendCart(); });
}

} // namespace velto
