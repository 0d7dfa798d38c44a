/*
 * Puts together one customer's page and keeps it in step with the store. The page holds the
 * customer's id and looks the record up again on each refresh and for the opportunity actions, so
 * these work on what is stored at that moment. A stack switches between the tabs and the notice,
 * and the action row is shown or hidden with it. When a summary view reports that the till was
 * opened, the page emits its own finished signal, on which showClienteDetalle has the pushed page
 * dismissed.
 */
#include "features/clientes/detalle/cliente_detalle_page.h"

#include "data/store/velto_store.h"
#include "features/clientes/customer_editor_page.h"
#include "features/clientes/detalle/cliente_resumen_view.h"
#include "features/clientes/detalle/customer_follow_up_tab.h"
#include "features/clientes/detalle/customer_pricing_tab.h"
#include "features/seguimientos/new_follow_up_dialog.h"
#include "widgets/adaptive_action.h"
#include "widgets/page_navigator.h"
#include "widgets/shown_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velto {

ClienteDetallePage::ClienteDetallePage(VeltoStore& store, QString customerId, ClienteDetalleOpeners openers,
                                       QWidget* parent)
    : QWidget(parent)
    , store(store)
    , id(std::move(customerId))
    , openers(std::move(openers))
    , body(new QStackedWidget(this))
    , tabWidget(new QTabWidget(body))
    , missing(new QLabel(QStringLiteral("Cliente no disponible"), body))
    , actionRow(new QWidget(this)) {
    setObjectName(QStringLiteral("clienteDetalle"));
    tabWidget->setObjectName(QStringLiteral("clienteTabs"));
    tabWidget->setDocumentMode(true);
    tabWidget->tabBar()->setDrawBase(false);
    // Plain tabs underlined when chosen, in the theme's colours through the palette.
    tabWidget->setStyleSheet(QStringLiteral(
        "QTabBar::tab { background: transparent; color: palette(window-text); border: none;"
        " border-bottom: 2px solid palette(midlight); padding: 10px 18px; font-weight: 600; }"
        "QTabBar::tab:selected { color: palette(highlight); border-bottom: 3px solid palette(highlight); }"
        "QTabBar::tab:hover { background: palette(alternate-base); }"
        "QTabWidget::pane { border: none; }"));
    missing->setObjectName(QStringLiteral("clienteMissing"));
    missing->setAlignment(Qt::AlignCenter);
    missing->setProperty("veltoRole", QStringLiteral("muted"));
    body->addWidget(tabWidget);
    body->addWidget(missing);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body);

    const Customer* stored = store.customerById(id);
    if (stored != nullptr) {
        // One copy for both summary views, so they start from the same record.
        const Customer customer = *stored;
        auto* summary = new ClienteResumenView(store, customer, tabWidget);
        tabWidget->addTab(summary, QStringLiteral("Resumen"));
        tabWidget->addTab(new CustomerFollowUpTab(store, id, followUpOpeners(), tabWidget),
                          QStringLiteral("Seguimiento"));
        tabWidget->addTab(new CustomerPricingTab(store, id, tabWidget), QStringLiteral("Precios"));
        auto* history = new ClienteResumenView(store, customer, tabWidget);
        // Replaces the name the view gives itself in its constructor, so that the two instances
        // can be told apart.
        history->setObjectName(QStringLiteral("clienteHistorial"));
        tabWidget->addTab(history, QStringLiteral("Fiscal e historial"));
        // A favourite can be sent to the till from either instance, so both have to be able to
        // close the page.
        for (ClienteResumenView* view : {summary, history})
            connect(view, &ClienteResumenView::tillOpened, this, &ClienteDetallePage::finished);
    }
    buildActions();
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Run at once and not left to the first change: it picks the widget in the stack and sets the
    // window title, which showClienteDetalle reads right after construction.
    refresh();
    arrangeTabs();
}

// Fills the action row from left to right in the order of the calls. The row is in no layout of
// the page; showClienteDetalle hands it to the pushed page for its bar.
void ClienteDetallePage::buildActions() {
    auto* row = new QHBoxLayout(actionRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const auto add = [this, row](const char* label, const char* icon, const QString& name,
                                 std::function<void()> action, bool primary) {
        // The labels are UTF-8 literals with accents, as in "Cotizar rápido", so they are decoded
        // as such.
        auto* button = new AdaptiveAction(QString::fromUtf8(label), QString::fromUtf8(icon),
                                          std::move(action), primary, actionRow);
        button->setObjectName(name);
        row->addWidget(button);
    };
    add(
        "Editar", "edit", QStringLiteral("detailEdit"), [this] { showCustomerEditor(*this, store, id); },
        false);
    const auto openOpportunity = [this](bool quickQuote) {
        // Looked up at the click, so the opener gets the current record; if the customer is gone
        // by then, nothing opens.
        if (const Customer* customer = store.customerById(id))
            openers.opportunity(*this, *customer, quickQuote);
    };
    if (openers.opportunity)
        add(
            "Cotizar rápido", "request_quote", QStringLiteral("detailQuickQuote"),
            [openOpportunity] { openOpportunity(true); }, false);
    add(
        "Recordar", "notification_add", QStringLiteral("detailRemind"),
        [this] { showNewFollowUp(*this, store, id); }, false);
    if (openers.opportunity)
        add(
            "Nueva oportunidad", "trending_up", QStringLiteral("detailNewOpportunity"),
            [openOpportunity] { openOpportunity(false); }, true);
}

FollowUpTabOpeners ClienteDetallePage::followUpOpeners() {
    FollowUpTabOpeners tabOpeners;
    // Left empty without an opener, so the tab can see that there is none; a wrapper set
    // regardless would look usable and throw when called.
    if (openers.opportunity)
        tabOpeners.newOpportunity = [this](QWidget& context, const Customer& customer) {
            // From the follow-up tab it is always a new opportunity, not a quick quote.
            openers.opportunity(context, customer, false);
        };
    tabOpeners.opportunity = openers.editOpportunity;
    return tabOpeners;
}

bool ClienteDetallePage::showsCustomer() const {
    // Reads the stack, so the answer is that of the last refresh.
    return body->currentWidget() == tabWidget;
}

void ClienteDetallePage::refresh() {
    const Customer* customer = store.customerById(id);
    // The tabs were made for a customer stored when the page opened; one that never was has none.
    const bool shown = customer != nullptr && tabWidget->count() > 0;
    // The tabs are hidden and not destroyed, so they return if the customer is stored again. The
    // cast gives both branches one type, which the conditional needs.
    body->setCurrentWidget(shown ? static_cast<QWidget*>(tabWidget) : missing);
    actionRow->setVisible(shown);
    setWindowTitle(shown ? customer->name : QString());
}

void ClienteDetallePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrangeTabs();
}

void ClienteDetallePage::arrangeTabs() {
    // Exactly 700 px still counts as wide; 699 is the first narrow width.
    const bool narrow = width() < scrollingTabsBelow;
    QTabBar* bar = tabWidget->tabBar();
    bar->setExpanding(!narrow);
    bar->setUsesScrollButtons(narrow);
}

ClienteDetallePage* showClienteDetalle(QWidget& context, VeltoStore& store, const QString& customerId,
                                       ClienteDetalleOpeners openers) {
    PageNavigator* navigator = PageNavigator::of(&context);
    // Checked before the page is made, so without a navigator there is nothing to clean up.
    if (navigator == nullptr)
        return nullptr;
    auto* page = new ClienteDetallePage(store, customerId, std::move(openers));
    const QPointer<PushedPage> pushed = navigator->push(page, page->windowTitle());
    pushed->addBarAction(page->actions());
    // The pushed page is the receiver, so the connection ends with it.
    QObject::connect(page, &ClienteDetallePage::finished, pushed.data(), &PushedPage::dismiss);
    return page;
}

} // namespace velto
