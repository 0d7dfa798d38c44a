/*
 * Shows a customer's figures, favourites, tickets and appointments, and sends a favourite to the
 * till. The widgets are built once; refresh then reads the store and fills them in. Each list
 * first gathers its texts in one flat list, three per line, which serves both to detect a change
 * and to build the lines. A store change while the view is hidden only marks it stale, and the
 * refresh waits until it is shown.
 */
#include "features/clientes/detalle/cliente_resumen_view.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/agenda/appointment_labels.h"
#include "features/clientes/detalle/cliente_detalle_texts.h"
#include "features/clientes/detalle/detail_line.h"
#include "features/tickets/ticket_actions.h"
#include "widgets/guarded_action.h"
#include "widgets/labels/text_labels.h"
#include "widgets/scroll_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int summaryMargin = 20;
constexpr int statGap = 12;

QLabel* summaryEmptyLine(const QString& text, const QString& objectName, QWidget* parent) {
    QLabel* note = mutedNote(text, parent);
    note->setObjectName(objectName);
    return note;
}

} // namespace

ClienteResumenView::ClienteResumenView(VeltoStore& store, Customer customer, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , customer(std::move(customer)) {
    setObjectName(QStringLiteral("clienteResumen"));
    // Builds the labels and layouts that refresh writes to, so it has to come before it.
    scrollPageOver(*this, buildContent());
    connect(&store, &VeltoStore::changed, this, [this] {
        // A view in a tab that is not chosen is not visible, so it does no work for changes nobody
        // sees.
        if (isVisible())
            refresh();
        else
            stale = true;
    });
    refresh();
}

QWidget* ClienteResumenView::buildContent() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(summaryMargin, summaryMargin, summaryMargin, summaryMargin);
    column->setSpacing(10);

    name = new QLabel(content);
    name->setObjectName(QStringLiteral("summaryName"));
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800;"));
    column->addWidget(name);
    info = mutedNote(QString(), content);
    info->setObjectName(QStringLiteral("summaryInfo"));
    column->addWidget(info);

    auto* stats = new QHBoxLayout;
    stats->setSpacing(statGap);
    spent = statFigure(QStringLiteral("Gastado"), QStringLiteral("statSpent"), *stats, content);
    ticketCount = statFigure(QStringLiteral("Tickets"), QStringLiteral("statTickets"), *stats, content);
    points = statFigure(QStringLiteral("Puntos"), QStringLiteral("statPoints"), *stats, content);
    column->addSpacing(6);
    column->addLayout(stats);

    // Makes one headed section and hands back two things: through the reference the layout for the
    // lines, through the result the whole box. The heading lies outside the lines' layout, so
    // replacing the lines leaves it in place.
    const auto block = [content, column](const QString& heading, QVBoxLayout*& rows) {
        auto* box = new QWidget(content);
        auto* boxColumn = new QVBoxLayout(box);
        boxColumn->setContentsMargins(0, 14, 0, 0);
        boxColumn->setSpacing(8);
        boxColumn->addWidget(sectionTitle(heading, box));
        rows = new QVBoxLayout;
        rows->setSpacing(8);
        boxColumn->addLayout(rows);
        column->addWidget(box);
        return box;
    };
    block(QStringLiteral("Favoritos"), favorites);
    block(QStringLiteral("Tickets"), tickets);
    // Only this box is kept, because only this section is hidden as a whole.
    appointmentsBlock = block(QStringLiteral("Citas"), appointments);
    appointmentsBlock->setObjectName(QStringLiteral("summaryAppointments"));
    column->addStretch(1);
    return content;
}

QLabel* ClienteResumenView::statFigure(const QString& label, const QString& objectName, QHBoxLayout& row,
                                       QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setProperty("veltoRole", QStringLiteral("chip"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(2);
    auto* caption = new QLabel(label, box);
    caption->setProperty("veltoRole", QStringLiteral("muted"));
    caption->setStyleSheet(QStringLiteral("font-size: 12px;"));
    auto* value = new QLabel(box);
    value->setObjectName(objectName);
    value->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 800;"));
    column->addWidget(caption);
    column->addWidget(value);
    // The same stretch for every figure, so that they share the width of the row.
    row.addWidget(box, 1);
    return value;
}

void ClienteResumenView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Several changes while hidden cost one refresh, since refresh clears the mark.
    if (stale)
        refresh();
}

// Reads everything anew from the store. The three list methods compare before they touch a widget,
// so a change that has nothing to do with this customer rebuilds no lines.
void ClienteResumenView::refresh() {
    stale = false;
    // If the customer is no longer stored, the last copy stays and the view goes on showing it.
    if (const Customer* stored = store.customerById(customer.id))
        customer = *stored;
    name->setText(customer.name);
    info->setText(customerInfoLine(customer));
    const std::vector<Sale> sales = store.salesForCustomer(customer.id);
    double spentMxn = 0;
    // Adds up all of the customer's sales in pesos, as does the count below, although showTickets
    // lists only the first ones. The totals carry their sign, so a negative one lowers the figure.
    for (const Sale& sale : sales)
        spentMxn += sale.signedMxnTotal();
    spent->setText(money().format(spentMxn));
    ticketCount->setText(QString::number(sales.size()));
    points->setText(QString::number(customer.loyaltyPoints));
    showFavorites(store.favoritesForCustomer(customer.id));
    showTickets(sales);
    showAppointments();
}

void ClienteResumenView::showTickets(const std::vector<Sale>& sales) {
    // Counts from the front, so the order in which the store returns the sales decides which are
    // listed.
    const std::size_t listed = std::min<std::size_t>(sales.size(), listedTickets);
    QStringList texts;
    for (std::size_t n = 0; n < listed; ++n)
        texts << sales[n].id << ticketLineTitle(sales[n]) << formatDateTime(sales[n].createdAt);
    // Unchanged texts leave the present lines alone, so they are not torn down and rebuilt at each
    // change of the store.
    if (texts == shownTickets)
        return;
    shownTickets = texts;
    dropLines(*tickets);
    for (std::size_t n = 0; n < listed; ++n) {
        const QString& saleId = texts.at(qsizetype(n * 3));
        auto* line = new DetailLine(texts.at(qsizetype(n * 3 + 1)), texts.at(qsizetype(n * 3 + 2)), true);
        line->setObjectName(QStringLiteral("ticket-") + saleId);
        // The id is copied into the connection, as the list of texts it is read from ends with
        // this method.
        connect(line, &DetailLine::chosen, this, [this, saleId] { openTicket(saleId); });
        tickets->addWidget(line);
    }
    if (sales.empty())
        tickets->addWidget(
            summaryEmptyLine(QStringLiteral("Sin tickets"), QStringLiteral("noTickets"), this));
}

void ClienteResumenView::openTicket(const QString& saleId) {
    // The sheet shows the ticket as stored now.
    const NewestFirst<Sale>& sales = store.lists().sales;
    // Looked up by id at the click, not kept from the time the line was made; a ticket that is
    // gone opens nothing.
    const auto sale = std::ranges::find(sales, saleId, &Sale::id);
    if (sale != sales.end())
        showTicketActions(*this, store, *sale);
}

void ClienteResumenView::showFavorites(const std::vector<FavoriteBuy>& bought) {
    QStringList texts;
    for (const FavoriteBuy& favorite : bought)
        texts << favorite.itemId << favorite.name
              << boughtQuantityText(favorite.qty) + QStringLiteral(" · ") + money().format(favorite.amount);
    if (texts == shownFavorites)
        return;
    shownFavorites = texts;
    dropLines(*favorites);
    for (qsizetype n = 0; n < texts.size(); n += 3) {
        auto* line = new DetailLine(texts.at(n + 1), texts.at(n + 2), false);
        line->setObjectName(QStringLiteral("favorite-") + texts.at(n));
        auto* toTill = new QPushButton(QStringLiteral("A caja"));
        toTill->setObjectName(QStringLiteral("favoriteToTill"));
        toTill->setProperty("veltoRole", QStringLiteral("text"));
        // Otherwise the button could answer the Enter key if it stood in a dialog.
        toTill->setAutoDefault(false);
        connect(toTill, &QPushButton::clicked, this, [this, itemId = texts.at(n)] { sendToTill(itemId); });
        line->addTrailing(toTill);
        favorites->addWidget(line);
    }
    if (bought.empty())
        favorites->addWidget(
            summaryEmptyLine(QStringLiteral("Sin compras aún"), QStringLiteral("noFavorites"), this));
}

// Without appointments in use the section is hidden and its texts stay empty, so lines left from
// before are dropped as well.
void ClienteResumenView::showAppointments() {
    const bool booked = store.usesAppointments();
    appointmentsBlock->setVisible(booked);
    QStringList texts;
    if (booked) {
        for (const Appointment& appointment : store.appointmentsForCustomer(customer.id)) {
            const CatalogItem* service = store.itemById(appointment.serviceItemId);
            // An appointment whose service is no longer in the catalogue keeps its line under a
            // general name.
            texts << appointment.id << (service != nullptr ? service->name : QStringLiteral("Servicio"))
                  << formatDateTime(appointment.startAt) + QStringLiteral(" · ") +
                         appointmentStatusLabel(appointment.status);
        }
    }
    if (texts == shownAppointments)
        return;
    shownAppointments = texts;
    dropLines(*appointments);
    for (qsizetype n = 0; n < texts.size(); n += 3) {
        auto* line = new DetailLine(texts.at(n + 1), texts.at(n + 2), false);
        line->setObjectName(QStringLiteral("appointment-") + texts.at(n));
        appointments->addWidget(line);
    }
    if (texts.isEmpty())
        appointments->addWidget(
            summaryEmptyLine(QStringLiteral("Sin citas"), QStringLiteral("noAppointments"), this));
}

// Puts the customer and one of the article on the ticket, then switches to the till. An article no
// longer in the catalogue ends it before anything is changed.
void ClienteResumenView::sendToTill(const QString& itemId) {
    const CatalogItem* stored = store.itemById(itemId);
    if (stored == nullptr)
        return;
    // Copies are taken because the calls below change the store, and its change signal can run
    // refresh, which assigns the customer member anew.
    const CatalogItem item = *stored;
    const Customer buyer = customer;
    // A reference of its own and a guarded pointer, so that what follows the guarded call does not
    // reach through a view that may have been destroyed meanwhile.
    VeltoStore& shop = store;
    const QPointer<ClienteResumenView> self(this);
    // The customer stays on the ticket when the article is refused; the refusal is shown.
    const bool added = runGuarded(*this, [&shop, &item, &buyer] {
        shop.selectTicketCustomer(buyer);
        shop.addToCart(item);
    });
    // When the article is refused, the section does not change and the page stays open.
    if (!added)
        return;
    shop.setSection(VeltoSection::caja);
    // Emitted last, since the page answers it by asking to be closed.
    if (self != nullptr)
        emit self->tillOpened();
}

} // namespace velto
