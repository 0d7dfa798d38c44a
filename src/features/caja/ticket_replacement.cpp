#include "features/caja/ticket_replacement.h"

#include "core/count_text.h"
#include "core/record_ids.h"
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

enum ReplacementAnswer { keepAnswer = dialogCancelled, replaceAnswer = dialogConfirmed, goOnAnswer };

// Counted as the held carts count them, so the held ticket reads the same number.
QString openTicketTitle(const std::vector<CartLine>& cart) {
    const double articles = std::accumulate(cart.begin(), cart.end(), 0.0,
                                            [](double sum, const CartLine& line) { return sum + line.qty; });
    const QString count = formatQtyPlain(articles);
    return QStringLiteral("El ticket abierto tiene %1 %2")
        .arg(count, forQuantity(count, u"artículo", u"artículos"));
}

// Whether the id of the record's kind, among a ticket's or a held cart's three, is the record's.
bool chargesRecord(const ChargedRecord& record, const std::optional<QString>& appointmentId,
                   const std::optional<QString>& quoteId, const std::optional<QString>& opportunityId) {
    switch (record.kind) {
    case ChargedRecord::Kind::appointment:
        return appointmentId == record.id;
    case ChargedRecord::Kind::quote:
        return quoteId == record.id;
    case ChargedRecord::Kind::opportunity:
        break;
    }
    return opportunityId == record.id;
}

bool ticketCharges(const OpenTicket& ticket, const ChargedRecord& record) {
    return chargesRecord(record, idOf(ticket.ticketAppointment), idOf(ticket.ticketQuote),
                         idOf(ticket.ticketOpportunity));
}

const HeldCart* heldCartCharging(const std::vector<HeldCart>& heldCarts, const ChargedRecord& record) {
    const auto found = std::ranges::find_if(heldCarts, [&record](const HeldCart& held) {
        return chargesRecord(record, held.appointmentId, held.quoteId, held.opportunityId);
    });
    return found == heldCarts.end() ? nullptr : &*found;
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
QCoro::Task<ChargeWay> askAboutTheTicketCharging(QWidget& context, const ChargedRecord& record) {
    const QPointer<QWidget> screen(&context);
    const QPointer<ResponsiveDialog> dialog =
        question(context, QStringLiteral("El ticket abierto ya cobra la ") + record.name,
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
QCoro::Task<ChargeWay> askAboutTheHeldCart(QWidget& context, VeltoStore& store, const ChargedRecord& record,
                                           HeldCart held) {
    const QPointer<QWidget> screen(&context);
    QString text = QStringLiteral("La cuenta «%1» la tiene apartada: ábrela para cobrarla. Para cargarla de "
                                  "nuevo, descarta antes esa cuenta.")
                       .arg(held.label);
    if (!store.state().ticket.cart.empty())
        text += QStringLiteral(" El ticket abierto se aparta al abrirla.");
    const QPointer<ResponsiveDialog> dialog =
        question(context, QStringLiteral("La ") + record.name + QStringLiteral(" está en espera"), text);
    dialog->addAction(QStringLiteral("Cancelar"), keepAnswer);
    QPushButton* open = dialog->addAction(QStringLiteral("Abrir cuenta"), goOnAnswer, true);
    const std::optional<int> answer = co_await answerOf(dialog, open);
    if (!stillShown(screen) || !answer || *answer == keepAnswer)
        co_return ChargeWay::cancelled;
    const bool opened = runGuarded(*screen, [&store, &held] { store.resumeHeldCart(held.id); });
    co_return opened ? ChargeWay::onTicket : ChargeWay::cancelled;
}

} // namespace

ChargedRecord ChargedRecord::of(const VeltoStore& store, const Appointment& appointment) {
    const Customer* customer = store.customerById(appointment.customerId);
    return {Kind::appointment, appointment.id,
            customer != nullptr ? QStringLiteral("cita de ") + customer->name : QStringLiteral("cita")};
}

ChargedRecord ChargedRecord::of(const Quote& quote) {
    return {Kind::quote, quote.id, QStringLiteral("cotización «%1»").arg(quote.title)};
}

ChargedRecord ChargedRecord::of(const SalesOpportunity& opportunity) {
    return {Kind::opportunity, opportunity.id, QStringLiteral("oportunidad «%1»").arg(opportunity.title)};
}

QCoro::Task<ChargeWay> makeWayToCharge(QWidget& context, VeltoStore& store, ChargedRecord record) {
    const OpenTicket& ticket = store.state().ticket;
    if (!ticket.cart.empty() && ticketCharges(ticket, record))
        co_return co_await askAboutTheTicketCharging(context, record);
    if (const HeldCart* held = heldCartCharging(store.lists().heldCarts, record))
        co_return co_await askAboutTheHeldCart(context, store, record, *held);
    const bool madeWay = co_await askToReplaceTicket(context, store);
    co_return madeWay ? ChargeWay::loadAnew : ChargeWay::cancelled;
}

} // namespace velto
