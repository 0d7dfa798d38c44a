/*
 * Lets the cashier choose the ticket's customer, or one of that customer's open opportunities,
 * from a list in a dialog. Both pickers are coroutines: they copy what they list, wait in
 * pickRow() for the answer and only then change the store, which must outlive them. The number
 * pickRow() returns is the value given to entry(), an index into the copied vector, not the row in
 * the list. The calling widget may be destroyed during the wait, so it is held in a QPointer and
 * tested afterwards.
 */
#include "features/caja/ticket_pickers.h"

#include "core/count_text.h"
#include "core/errors.h"
#include "data/store/velto_store.h"
#include "features/caja/ticket_replacement.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/guarded_action.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// Won (charged) or put aside: no longer offered at the till.
bool settled(const SalesOpportunity& opportunity) {
    return opportunity.stage == OpportunityStage::won || opportunity.stage == OpportunityStage::paused;
}

// Works on a copy, so erasing leaves the store's own opportunities alone. One without lines is
// dropped too, as it has nothing to charge.
std::vector<SalesOpportunity> openOpportunities(const VeltoStore& store, const QString& customerId) {
    std::vector<SalesOpportunity> open = store.opportunitiesForCustomer(customerId);
    std::erase_if(open, [](const SalesOpportunity& opportunity) {
        return settled(opportunity) || opportunity.lines.empty();
    });
    return open;
}

// The opportunity a list showed, as it is stored now: it may have been deleted, charged or put aside
// since.
SalesOpportunity storedNow(const VeltoStore& store, const SalesOpportunity& listed) {
    // Searched under the customer the opportunity was listed with, so one since moved to another
    // customer counts as no longer available.
    const std::vector<SalesOpportunity> stored = store.opportunitiesForCustomer(listed.customerId);
    const auto found = std::ranges::find(stored, listed.id, &SalesOpportunity::id);
    if (found == stored.end())
        throw StateError(QStringLiteral("La oportunidad «%1» ya no está disponible").arg(listed.title));
    if (settled(*found))
        throw StateError(QStringLiteral("La oportunidad «%1» ya no está abierta").arg(found->title));
    return *found;
}

// A sheet listing entries; the row chosen (rows without data cannot be), none when dismissed.
QCoro::Task<std::optional<int>> pickRow(QWidget* context, const QString& title, QListWidget* list,
                                        const QString& objectName) {
    auto* body = new QWidget;
    body->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    list->setParent(body);
    list->setFrameShape(QFrame::NoFrame);
    layout->addWidget(list);
    // Held weakly because the dialog can be destroyed while the coroutine waits for the answer;
    // hence the null test before deleteLater().
    const QPointer<ResponsiveDialog> sheet = new ResponsiveDialog(context, title, body, std::nullopt, false);
    sheet->setObjectName(objectName);
    std::optional<int> chosen;
    const auto choose = [&chosen, sheet](const QListWidgetItem* item) {
        // A click may also activate the entry: the first answer stands.
        if (chosen || !item->data(Qt::UserRole).isValid())
            return;
        chosen = item->data(Qt::UserRole).toInt();
        sheet->accept();
    };
    // The sheet is the connection's context, so the handler goes when the sheet does. Click and
    // activation share it to serve mouse and keyboard alike.
    QObject::connect(list, &QListWidget::itemClicked, sheet.data(), choose);
    QObject::connect(list, &QListWidget::itemActivated, sheet.data(), choose);
    list->setFocus();
    co_await sheet->ask();
    if (sheet != nullptr)
        sheet->deleteLater();
    co_return chosen;
}

// The value is what pickRow() returns for this row; an item made without it cannot be chosen.
QListWidgetItem* entry(QListWidget& list, const QString& text, int value) {
    auto* item = new QListWidgetItem(text, &list);
    item->setData(Qt::UserRole, value);
    return item;
}

} // namespace

bool hasOpenOpportunity(const VeltoStore& store, const QString& customerId) {
    return !openOpportunities(store, customerId).empty();
}

QCoro::Task<> pickTicketCustomer(QWidget* context, VeltoStore& store) {
    const QPointer<QWidget> screen = context;
    // A copy, so the indexes in the list still fit if the store's customers change while the sheet
    // is open.
    const std::vector<Customer> customers = store.lists().customers;
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("customerList"));
    const QColor tone = VeltoTheme::of(context).colors.onSurfaceVariant;
    entry(*list, QStringLiteral("Cliente de mostrador"), -1)
        ->setIcon(materialIcon(QStringLiteral("storefront"), tone));
    // Shifts the rows but not the values: the first customer sits in row 2 and still carries 0.
    // Without data, the heading is passed over by pickRow().
    auto* heading = new QListWidgetItem(QStringLiteral("Clientes"), list);
    heading->setFlags(Qt::NoItemFlags);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    for (std::size_t at = 0; at < customers.size(); ++at)
        entry(*list, customers[at].name + QLatin1Char('\n') + customers[at].phone.value_or(QString()),
              static_cast<int>(at));
    list->setCurrentRow(0);

    const std::optional<int> chosen =
        co_await pickRow(context, QStringLiteral("Cliente"), list, QStringLiteral("customerPicker"));
    // Both -1, the counter customer, and no answer become an empty customer; testing for 0 or more
    // also keeps -1 from being used as an index.
    const std::optional<Customer> customer =
        chosen && *chosen >= 0 ? std::optional(customers[static_cast<std::size_t>(*chosen)]) : std::nullopt;
    if (screen != nullptr)
        runGuarded(*screen, [&] { store.selectTicketCustomer(customer); });
}

QCoro::Task<> pickTicketOpportunity(QWidget* context, VeltoStore& store) {
    const std::optional<Customer>& ticketCustomer = store.state().ticket.ticketCustomer;
    if (!ticketCustomer)
        co_return;
    const QPointer<QWidget> screen = context;
    // Name and id are taken before the wait, since ticketCustomer refers into the store's state,
    // which may change meanwhile.
    const QString customerName = ticketCustomer->name;
    const std::vector<SalesOpportunity> candidates = openOpportunities(store, ticketCustomer->id);
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("opportunityList"));
    for (std::size_t at = 0; at < candidates.size(); ++at) {
        const SalesOpportunity& opportunity = candidates[at];
        entry(*list,
              opportunity.title + QLatin1Char('\n') +
                  countText(static_cast<qint64>(opportunity.lines.size()), u"artículo", u"artículos") +
                  QStringLiteral(" · ") + moneyOf(opportunity.currency, opportunity.total()),
              static_cast<int>(at));
    }
    list->setCurrentRow(0);
    const std::optional<int> chosen =
        co_await pickRow(context, QStringLiteral("Oportunidades de ") + customerName, list,
                         QStringLiteral("opportunityPicker"));
    if (!chosen || !stillShown(screen))
        co_return;
    // Refers into candidates, which lives in the coroutine and so outlasts the next wait.
    const SalesOpportunity& picked = candidates[static_cast<std::size_t>(*chosen)];
    const ChargeWay way = co_await makeWayToCharge(*screen, store, ChargedRecord::of(picked));
    // A second wait has passed, so the widget is tested again and the opportunity read anew.
    // storedNow() runs inside the guarded call, so its StateError is raised there, before the
    // ticket is touched.
    if (way == ChargeWay::loadAnew && screen != nullptr)
        runGuarded(*screen, [&] { store.chargeOpportunity(storedNow(store, picked)); });
}

} // namespace velto
