#include "features/caja/ticket_replacement.h"

#include "core/count_text.h"
#include "core/record_ids.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "widgets/guarded_action.h"
#include "widgets/message_bar.h"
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

enum ReplacementAnswer { keepAnswer = dialogCancelled, replaceAnswer = dialogConfirmed, goOnAnswer };

// Counted as the held carts count them, so the held ticket reads the same number.
QString openTicketTitle(const std::vector<CartLine>& cart) {
    const double articles = std::accumulate(cart.begin(), cart.end(), 0.0,
                                            [](double sum, const CartLine& line) { return sum + line.qty; });
    const QString count = formatQtyPlain(articles);
    return QStringLiteral("El ticket abierto tiene %1 %2")
        .arg(count, forQuantity(count, u"artículo", u"artículos"));
}

// How the questions name what a ticket's or a held cart's three ids charge of the record; none when
// they charge nothing of it.
std::optional<QString> sharedCharge(const ChargedRecord& record, const std::optional<QString>& appointmentId,
                                    const std::optional<QString>& quoteId,
                                    const std::optional<QString>& opportunityId) {
    const std::optional<QString>& own = record.kind == ChargedRecord::Kind::appointment ? appointmentId
                                        : record.kind == ChargedRecord::Kind::quote     ? quoteId
                                                                                        : opportunityId;
    if (own == record.id)
        return record.name;
    if (record.opportunityId && opportunityId == record.opportunityId)
        return record.opportunityName;
    return std::nullopt;
}

std::optional<QString> ticketCharges(const OpenTicket& ticket, const ChargedRecord& record) {
    return sharedCharge(record, idOf(ticket.ticketAppointment), idOf(ticket.ticketQuote),
                        idOf(ticket.ticketOpportunity));
}

// The first held cart that charges something of the record, with how the questions name it.
std::optional<std::pair<HeldCart, QString>> heldCartCharging(const std::vector<HeldCart>& heldCarts,
                                                             const ChargedRecord& record) {
    for (const HeldCart& held : heldCarts) {
        if (const std::optional<QString> name =
                sharedCharge(record, held.appointmentId, held.quoteId, held.opportunityId))
            return std::pair{held, *name};
    }
    return std::nullopt;
}

// The question with its text; the caller adds the answers.
ResponsiveDialog* question(QWidget& context, const QString& title, const QString& text) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, body);
    label->setObjectName(QStringLiteral("ticketReplacementText"));
    label->setWordWrap(true);
    column->addWidget(label);
    reserveDialogWidth(*column, replacementDialogWidth);
    auto* dialog = new ResponsiveDialog(&context, title, body, QStringLiteral("receipt_long"));
    dialog->setObjectName(QStringLiteral("ticketReplacementQuestion"));
    return dialog;
}

// Outlined: a plain button with its border, apart from "Cancelar".
void outline(QPushButton& button) {
    button.setProperty("veltoRole", QString());
}

// The dialog's answer with the primary answer focused; none when it went away unanswered.
QCoro::Task<std::optional<int>> answerOf(QPointer<ResponsiveDialog> dialog, QPushButton* primary) {
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    primary->setFocus();
    const std::optional<int> answer = co_await asking;
    if (dialog != nullptr)
        dialog->deleteLater();
    co_return answer;
}

// Lines on the ticket that have nothing to do with the record: held or replaced.
QCoro::Task<bool> askToReplaceTicket(QWidget& context, VeltoStore& store) {
    const std::vector<CartLine>& cart = store.state().ticket.cart;
    if (cart.empty())
        co_return true;
    const QPointer<QWidget> screen(&context);
    const QPointer<ResponsiveDialog> dialog =
        question(context, openTicketTitle(cart),
                 QStringLiteral("Apártalo para retomarlo después desde las cuentas en espera, o "
                                "reemplázalo: sus artículos se quitan del ticket."));
    dialog->addAction(QStringLiteral("Cancelar"), keepAnswer);
    outline(*dialog->addAction(QStringLiteral("Reemplazar"), replaceAnswer));
    QPushButton* hold = dialog->addAction(QStringLiteral("Apartar y continuar"), goOnAnswer, true);
    const std::optional<int> answer = co_await answerOf(dialog, hold);
    if (!stillShown(screen) || !answer || *answer == keepAnswer)
        co_return false;
    if (*answer == replaceAnswer)
        co_return true;
    // Without the hold button's "Cuenta suspendida": a refusal of the charge that follows shows at once
    // instead of queueing behind it, and the register's held carts button counts the held ticket.
    co_return runGuarded(*screen, [&store] { store.suspendCart(); });
}

// The open ticket already charges the record: holding it and loading the record again would make two
// tickets for one charge, so the cashier goes on with it or replaces it.
QCoro::Task<ChargeWay> askAboutTheTicketCharging(QWidget& context, QString charged) {
    const QPointer<QWidget> screen(&context);
    const QPointer<ResponsiveDialog> dialog =
        question(context, QStringLiteral("El ticket abierto ya cobra la ") + charged,
                 QStringLiteral("Sigue con ese ticket, o reemplázalo para cargarla de nuevo: sus artículos "
                                "se quitan del ticket."));
    dialog->addAction(QStringLiteral("Cancelar"), keepAnswer);
    outline(*dialog->addAction(QStringLiteral("Reemplazar"), replaceAnswer));
    QPushButton* goOn = dialog->addAction(QStringLiteral("Ir al ticket"), goOnAnswer, true);
    const std::optional<int> answer = co_await answerOf(dialog, goOn);
    if (!stillShown(screen) || !answer || *answer == keepAnswer)
        co_return ChargeWay::cancelled;
    co_return *answer == replaceAnswer ? ChargeWay::loadAnew : ChargeWay::onTicket;
}

// A held cart already charges the record: it is opened rather than a second ticket made for it.
QCoro::Task<ChargeWay> askAboutTheHeldCart(QWidget& context, VeltoStore& store, HeldCart held,
                                           QString charged) {
    const QPointer<QWidget> screen(&context);
    QString text = QStringLiteral("La cuenta «%1» la tiene apartada: ábrela para cobrarla. Para cargarla de "
                                  "nuevo, descarta antes esa cuenta.")
                       .arg(held.label);
    if (!store.state().ticket.cart.empty())
        text += QStringLiteral(" El ticket abierto se aparta al abrirla.");
    const QPointer<ResponsiveDialog> dialog =
        question(context, QStringLiteral("La ") + charged + QStringLiteral(" está en espera"), text);
    dialog->addAction(QStringLiteral("Cancelar"), keepAnswer);
    QPushButton* open = dialog->addAction(QStringLiteral("Abrir cuenta"), goOnAnswer, true);
    const std::optional<int> answer = co_await answerOf(dialog, open);
    if (!stillShown(screen) || !answer || *answer == keepAnswer)
        co_return ChargeWay::cancelled;
    std::optional<QString> leftOut;
    const bool opened =
        runGuarded(*screen, [&store, &held, &leftOut] { leftOut = store.resumeHeldCart(held.id); });
    if (leftOut)
        showMessage(screen, *leftOut);
    co_return opened ? ChargeWay::onTicket : ChargeWay::cancelled;
}

} // namespace

ChargedRecord ChargedRecord::of(const VeltoStore& store, const Appointment& appointment) {
    const Customer* customer = store.customerById(appointment.customerId);
    ChargedRecord record{Kind::appointment, appointment.id,
                         customer != nullptr ? QStringLiteral("cita de ") + customer->name
                                             : QStringLiteral("cita"),
                         std::nullopt, QString()};
    if (const SalesOpportunity* opportunity = store.opportunityChargedWith(appointment)) {
        const ChargedRecord brought = of(*opportunity);
        record.opportunityId = brought.id;
        record.opportunityName = brought.name;
    }
    return record;
}

ChargedRecord ChargedRecord::of(const Quote& quote) {
    return {Kind::quote, quote.id, QStringLiteral("cotización «%1»").arg(quote.title), std::nullopt,
            QString()};
}

ChargedRecord ChargedRecord::of(const SalesOpportunity& opportunity) {
    return {Kind::opportunity, opportunity.id, QStringLiteral("oportunidad «%1»").arg(opportunity.title),
            std::nullopt, QString()};
}

QCoro::Task<ChargeWay> makeWayToCharge(QWidget& context, VeltoStore& store, ChargedRecord record) {
    const OpenTicket& ticket = store.state().ticket;
    if (const std::optional<QString> charged = ticketCharges(ticket, record); charged && !ticket.cart.empty())
        co_return co_await askAboutTheTicketCharging(context, *charged);
    if (auto held = heldCartCharging(store.lists().heldCarts, record))
        co_return co_await askAboutTheHeldCart(context, store, std::move(held->first), held->second);
    const bool madeWay = co_await askToReplaceTicket(context, store);
    co_return madeWay ? ChargeWay::loadAnew : ChargeWay::cancelled;
}

} // namespace velto
