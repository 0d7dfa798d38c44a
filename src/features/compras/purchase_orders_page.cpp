/*
 * Shows the purchasing page: the replenishment panel, cards for the plans in preparation and the
 * filtered order history. The constructor builds the widgets once; after that the store's change
 * signal, the search box, the filters and the date range lead to refresh(), which reads the store
 * again and decides which parts are visible. The filter widgets themselves hold the search,
 * supplier and status, and only the date range is a field; filter() gathers them into one query.
 * Order matters inside refresh(): the plans come first, then the supplier choice, then the query,
 * then the list height. Creating, continuing and cancelling plans is offered to a signed-in
 * administrator only.
 */
#include "features/compras/purchase_orders_page.h"

#include "core/clock.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/compras/compras_form.h"
#include "features/compras/compras_row_delegate.h"
#include "features/compras/purchase_order_detail_page.h"
#include "features/compras/purchase_orders_model.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "features/compras/purchase_texts.h"
#include "features/compras/replenishment_panel.h"
#include "theme/material_icons.h"
#include "widgets/buttons/choosable_card.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/dropped_widgets.h"
#include "widgets/failure_text.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/pickers/date_range_dialog.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int ordersMargin = 16;

QLabel* ordersHeading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    return heading;
}

// Builds the block that refresh() shows in place of the history while there are neither plans nor
// orders. The spacing above and below is fixed, and the closing stretch keeps the texts together
// at the top.
QWidget* ordersEmptyState(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("ordersEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 40, 0, 40);
    column->setSpacing(8);
    column->addWidget(new IconGlyph(QStringLiteral("description"), 48, mutedTone, box), 0, Qt::AlignHCenter);
    auto* title = new QLabel(QStringLiteral("No hay órdenes de compra"), box);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* note = mutedNote(QStringLiteral("Las sugerencias confirmadas de VELTO aparecerán aquí."), box);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch(1);
    return box;
}

} // namespace

// Builds the parts from top to bottom and calls refresh() last, because refresh() touches nearly
// every widget pointer set here and in buildHistoryHead(). A new widget that refresh() uses must
// be created before that call.
PurchaseOrdersPage::PurchaseOrdersPage(VeltoStore& store, ComprasOpeners openers, bool embedded,
                                       QWidget* parent)
    : QWidget(parent)
    , store(store)
    , embedded(embedded)
    , model(new PurchaseOrdersModel(this)) {
    setObjectName(QStringLiteral("purchaseOrdersPage"));
    if (!embedded)
        setWindowTitle(QStringLiteral("Órdenes de compra"));
    // The alerts, the plans and the history scroll as one page; the list shows all its rows.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(ordersMargin, ordersMargin, ordersMargin, 0);
    column->setSpacing(10);

    panel = new ReplenishmentPanel(store, std::move(openers), content);
    column->addWidget(panel);

    emptyState = ordersEmptyState(content);
    column->addWidget(emptyState, 1);

    plansPart = new QWidget(content);
    plansPart->setObjectName(QStringLiteral("plansInProgress"));
    planColumn = new QVBoxLayout(plansPart);
    planColumn->setContentsMargins(0, 0, 0, 8);
    planColumn->setSpacing(8);
    column->addWidget(plansPart);

    historyPart = buildHistoryHead(content);
    column->addWidget(historyPart);

    noMatch = new QLabel(QStringLiteral("Ninguna orden coincide con el filtro."), content);
    noMatch->setObjectName(QStringLiteral("ordersNoMatch"));
    noMatch->setProperty("veltoRole", QStringLiteral("muted"));
    noMatch->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    noMatch->setContentsMargins(0, 24, 0, 0);
    column->addWidget(noMatch, 1);

    list = new ComprasListView(QStringLiteral("ordersList"), content);
    // No scroll bar is needed, since refresh() fixes the list's height to that of its rows and the
    // page around it does the scrolling.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setModel(model);
    list->setCursor(Qt::PointingHandCursor);
    column->addWidget(list);
    column->addStretch(1);
    scrollPageOver(*this, content);
    // Inside the lambda `this->store` is the member; the plain name would mean the constructor's
    // parameter, which is not captured. The order is passed on by its id, not by its row, as rows
    // change with each refresh.
    const auto open = [this](const QModelIndex& index) {
        if (index.isValid())
            openPurchaseOrderDetail(*this, this->store, index.data(comprasIdRole).toString());
    };
    connect(list, &QListView::clicked, this, open);
    connect(list, &QListView::activated, this, open);

    newOrder = new FloatingButton(QStringLiteral("add"), QStringLiteral("Nueva orden"), this);
    newOrder->setObjectName(QStringLiteral("newPurchaseOrder"));
    newOrder->setAutoDefault(false);
    connect(newOrder, &QPushButton::clicked, this, [this] { openPurchasePlanEditor(*this, this->store); });

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

// Creates the search box, both choices and the two buttons, and stores them in the page's fields.
// filter(), refillSuppliers() and refresh() use those fields without a null check, so this has to
// run before any of them.
QWidget* PurchaseOrdersPage::buildHistoryHead(QWidget* parent) {
    auto* part = new QWidget(parent);
    part->setObjectName(QStringLiteral("ordersHistory"));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(ordersHeading(QStringLiteral("Historial de órdenes"), part));

    search = new QLineEdit(part);
    search->setObjectName(QStringLiteral("ordersSearch"));
    search->setPlaceholderText(QStringLiteral("Proveedor u orden"));
    search->setClearButtonEnabled(true);
    search->addAction(materialIcon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText)),
                      QLineEdit::LeadingPosition);
    column->addWidget(captionedField(QStringLiteral("Buscar"), search, part));
    // textChanged also fires when code changes the text, unlike the `activated` signal used for
    // the choices below. That is why clearFilters() blocks the search box before emptying it.
    connect(search, &QLineEdit::textChanged, this, &PurchaseOrdersPage::refresh);

    auto* filters = new QWidget(part);
    auto* flow = new FlowLayout(10, Qt::AlignLeft, filters);
    flow->setContentsMargins(0, 0, 0, 0);
    supplierChoice = new QComboBox(filters);
    supplierChoice->setObjectName(QStringLiteral("ordersSupplier"));
    supplierChoice->setFixedWidth(200);
    supplierChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    flow->addWidget(captionedField(QStringLiteral("Proveedor"), supplierChoice, filters));
    statusChoice = new QComboBox(filters);
    statusChoice->setObjectName(QStringLiteral("ordersStatus"));
    statusChoice->setFixedWidth(180);
    // This entry carries no data, and that is how filter() recognises that no status was chosen.
    // The entries added after it carry the status as an int, which filter() casts back.
    statusChoice->addItem(QStringLiteral("Todos"));
    for (const PurchaseOrderStatus status :
         {PurchaseOrderStatus::draft, PurchaseOrderStatus::sent, PurchaseOrderStatus::partial,
          PurchaseOrderStatus::received, PurchaseOrderStatus::cancelled})
        statusChoice->addItem(purchaseOrderStatusWord(status), static_cast<int>(status));
    flow->addWidget(captionedField(QStringLiteral("Estado"), statusChoice, filters));
    dateButton =
        new QPushButton(materialIcon(QStringLiteral("calendar_month"), palette().color(QPalette::ButtonText)),
                        QStringLiteral("Fecha"), filters);
    dateButton->setObjectName(QStringLiteral("ordersDates"));
    dateButton->setAutoDefault(false);
    flow->addWidget(dateButton);
    clearButton = new QPushButton(QStringLiteral("Limpiar"), filters);
    clearButton->setObjectName(QStringLiteral("ordersClear"));
    clearButton->setProperty("veltoRole", QStringLiteral("text"));
    clearButton->setAutoDefault(false);
    flow->addWidget(clearButton);
    column->addWidget(filters);

    // `activated` fires only when the user picks an entry. refresh() refills the supplier choice
    // and sets its index each time, so a signal that also reacts to code, such as
    // currentIndexChanged, would call refresh() from within itself.
    connect(supplierChoice, &QComboBox::activated, this, &PurchaseOrdersPage::refresh);
    connect(statusChoice, &QComboBox::activated, this, &PurchaseOrdersPage::refresh);
    connect(dateButton, &QPushButton::clicked, this, [this] { pickRange(); });
    connect(clearButton, &QPushButton::clicked, this, &PurchaseOrdersPage::clearFilters);
    return part;
}

// Reads the widgets as they stand, so it must run after refillSuppliers() when the supplier
// entries may have changed. A range of 3 to 5 March gives `from` built from 3 March and `to` from
// 5 March, each from year, month and day alone. Without a range both bounds are left as the
// filter's defaults.
PurchaseOrderFilter PurchaseOrdersPage::filter() const {
    PurchaseOrderFilter wanted;
    if (range) {
        wanted.from = DateTime::local(range->first.year(), range->first.month(), range->first.day());
        wanted.to = DateTime::local(range->second.year(), range->second.month(), range->second.day());
    }
    wanted.query = search->text();
    // The validity test comes first because toInt() on missing data returns 0, which could be
    // taken for a real status.
    if (const QVariant status = statusChoice->currentData(); status.isValid())
        wanted.status = static_cast<PurchaseOrderStatus>(status.toInt());
    wanted.supplierId = supplierChoice->currentData().toString();
    return wanted;
}

// Replaces the range as a whole and shows the history again; an empty optional removes the date
// filter.
void PurchaseOrdersPage::setDateRange(std::optional<std::pair<QDate, QDate>> chosen) {
    range = std::move(chosen);
    refresh();
}

// Runs as a coroutine, so the page may be closed or destroyed while the dialog is open. The
// QPointer taken before the wait tells afterwards whether the page can still be used.
QCoro::Task<> PurchaseOrdersPage::pickRange() {
    const QPointer<QWidget> shown(this);
    const QDate today = now().date();
    // Days from 1 January 2020 up to tomorrow can be chosen. The dialog starts from the current
    // range, or from today to today when none is set.
    const std::optional<std::pair<QDate, QDate>> picked =
        co_await pickDateRange(*this, QStringLiteral("Fecha de creación"), QDate(2020, 1, 1),
                               today.addDays(1), range.value_or(std::pair(today, today)));
    // When no range comes back the present one stays; removing it is left to clearFilters().
    if (!stillShown(shown) || !picked)
        co_return;
    setDateRange(picked);
}

// Returns the filters to their first entries with a single refresh. Setting an index from code
// does not emit `activated`, and the blocked search box does not emit textChanged, so the explicit
// call at the end is the only one.
void PurchaseOrdersPage::clearFilters() {
    range.reset();
    supplierChoice->setCurrentIndex(0);
    statusChoice->setCurrentIndex(0);
    const QSignalBlocker quiet(search);
    search->clear();
    refresh();
}

// Fills the choice again from the active suppliers and keeps the selection by id, since a
// supplier's position can change. refresh() calls it before filter(), so a selection that had to
// be dropped no longer narrows the history.
void PurchaseOrdersPage::refillSuppliers() {
    const QString chosen = supplierChoice->currentData().toString();
    supplierChoice->clear();
    supplierChoice->addItem(QStringLiteral("Todos"));
    const QFontMetrics metrics(supplierChoice->font());
    for (const Supplier& supplier : store.activeSuppliers()) {
        // Names are cut to 160 pixels to fit the 200 pixel wide box; the tooltip set next holds
        // the full name.
        supplierChoice->addItem(metrics.elidedText(supplier.name, Qt::ElideRight, 160), supplier.id);
        supplierChoice->setItemData(supplierChoice->count() - 1, supplier.name, Qt::ToolTipRole);
    }
    const int kept = chosen.isEmpty() ? 0 : supplierChoice->findData(chosen);
    supplierChoice->setCurrentIndex(std::max(kept, 0));
}

// Makes one card for a plan. Without an administrator it returns early, leaving a card with texts
// only: no menu, and no signal connected.
QWidget* PurchaseOrdersPage::planCard(const PurchasePlan& plan, bool admin, QWidget* parent) {
    auto* card = new ChoosableCard(admin, 12, parent);
    card->setObjectName(QStringLiteral("plan-") + plan.id);
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(new IconGlyph(QStringLiteral("edit_note"), 24, primaryTone, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(planCardTitle(plan), card);
    title->setObjectName(QStringLiteral("planTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(title);
    QLabel* subtitle = mutedNote(planCardSubtitle(plan), card);
    subtitle->setObjectName(QStringLiteral("planSubtitle"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    if (!admin)
        return card;
    // The lambdas copy the id because `plan` refers to an element of a vector local to
    // showPlans(), which is gone by the time the card is clicked.
    const QString planId = plan.id;
    connect(card, &ChoosableCard::chosen, this, [this, planId] { openPlan(planId); });
    auto* more = new IconButton(QStringLiteral("more_vert"), QStringLiteral("Opciones"), card);
    more->setObjectName(QStringLiteral("planMenu"));
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("Continuar"), this, [this, planId] { openPlan(planId); });
    menu->addAction(QStringLiteral("Cancelar preparación"), this, [this, planId] {
        // The plan is looked up at the moment of the click, not when the card was made, as the
        // store may have changed in between. A plan no longer found needs no cancelling.
        const PurchasePlan* found = store.purchasePlanById(planId);
        if (found == nullptr)
            return;
        PurchasePlan cancelled = *found;
        // A plan confirmed meanwhile stays: the store says why.
        try {
            store.cancelPurchasePlan(cancelled);
        } catch (const std::exception& failure) {
            showMessage(this, failureText(failure));
        }
    });
    more->setMenu(menu);
    more->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(more);
    return card;
}

// Opens the plan as the store has it now and does nothing if it is gone. The last argument is
// false because the plan comes straight from the store and need not be saved before opening.
void PurchaseOrdersPage::openPlan(const QString& planId) {
    if (const PurchasePlan* plan = store.purchasePlanById(planId))
        openPurchasePlanEditor(*this, store, *plan, false);
}

void PurchaseOrdersPage::showPlans(bool admin) {
    // A card may be cancelled from its own menu, which is still running.
    dropWidgetsLater(*planColumn);
    const std::vector<PurchasePlan> plans = store.activeDraftPurchasePlans();
    // refresh() reads this visibility right after the call to decide whether the page is empty, so
    // it must be set even when there is nothing to show.
    plansPart->setVisible(!plans.empty());
    if (plans.empty())
        return;
    planColumn->addWidget(ordersHeading(QStringLiteral("Preparaciones en curso"), plansPart));
    for (const PurchasePlan& plan : plans)
        planColumn->addWidget(planCard(plan, admin, plansPart));
}

// Brings the whole page in line with the store and the filters. It can be called at any time after
// construction and as often as needed, because each part is set from current values and nothing is
// carried over from the last run.
void PurchaseOrdersPage::refresh() {
    const bool admin = isSignedInAdmin(store);
    newOrder->setVisible(admin);
    showPlans(admin);
    // isHidden() tells what showPlans() set on this widget alone; isVisible() would also be false
    // while the page itself is not on screen, as during construction. Text in the search box keeps
    // the history head in place, so the user can still change or clear it.
    const bool nothingYet =
        plansPart->isHidden() && store.lists().purchaseOrders.empty() && search->text().isEmpty();
    emptyState->setVisible(nothingYet);
    historyPart->setVisible(!nothingYet);
    refillSuppliers();
    // The model must have its new orders before the lines below, which take the row count and the
    // row height from it.
    model->setOrders(nothingYet ? std::vector<PurchaseOrder>() : store.filterPurchaseOrders(filter()));
    noMatch->setVisible(!nothingYet && model->rowCount() == 0);
    const int rows = model->rowCount();
    // The height of the first row stands for the others: 5 rows with a hint of 70 give 350 pixels.
    // Rows of differing heights would be cut off or leave a gap. An empty list has no first row to
    // measure and gets 0.
    list->setFixedHeight(rows > 0 ? rows * list->sizeHintForRow(0) : 0);
    list->setVisible(!nothingYet && model->rowCount() > 0);
    dateButton->setText(range
                            ? formatDayKey(range->first) + QStringLiteral(" – ") + formatDayKey(range->second)
                            : QStringLiteral("Fecha"));
    clearButton->setVisible(range.has_value() || supplierChoice->currentIndex() > 0 ||
                            statusChoice->currentIndex() > 0 || !search->text().isEmpty());
}

} // namespace velto
