/*
 * Builds sales and articles for the customer page tests and drives that page once it is open. A
 * test normally fills the store first, calls `open`, then reads the page through the accessors.
 * `showTab`, `summary` and `pricing` need a customer page on top, because they dereference what
 * `detail` returns. Lines are handed back as plain strings, so tests compare text and order
 * instead of widgets.
 */
#pragma once

#include "clientes_scene.h"
#include "features/clientes/detalle/cliente_detalle_page.h"
#include "features/clientes/detalle/cliente_resumen_view.h"
#include "features/clientes/detalle/customer_pricing_tab.h"
#include "features/clientes/detalle/detail_line.h"

#include <QTabWidget>
#include <tuple>

namespace velto::test {

// A ticket of the customer with one line per (item id, quantity, unit price) given, in pesos.
inline Sale customerTicket(const QString& id, const std::optional<QString>& customerId, qint64 ticketNo,
                           const DateTime& at,
                           const std::vector<std::tuple<QString, double, double>>& lines) {
    Sale sale;
    sale.id = id;
    sale.customerId = customerId;
    sale.ticketNo = ticketNo;
    sale.createdAt = at;
    for (const auto& [itemId, qty, unitPrice] : lines) {
        SaleLine line;
        line.itemId = itemId;
        line.name = QStringLiteral("Artículo ") + itemId;
        line.qty = qty;
        line.unitPrice = unitPrice;
        sale.lines.push_back(line);
        // Summed from the lines so the two cannot disagree: 2 at 12 and 5 at 3 give 24 + 15 = 39.
        sale.total += qty * unitPrice;
    }
    return sale;
}

inline CatalogItem detailArticle(const QString& id, const QString& name, double price = 10) {
    CatalogItem item(id, QStringLiteral("SKU-") + id.toUpper(), name, ItemKind::product, price,
                     BusinessKind::retail);
    // Stock is not counted, so selling the article does not hinge on what is on hand.
    item.stockMode = StockMode::none;
    return item;
}

// The customers section with one customer's page pushed over it.
struct DetalleScene : ClientesScene {
    explicit DetalleScene(QSize window = {1366, 768}, BusinessKind kind = BusinessKind::retail)
        : ClientesScene(window, kind) {}

    void putSales(const std::vector<Sale>& sales) {
        for (const Sale& sale : sales)
            fixture.put(QStringLiteral("sales"), sale.id, sale.toMap());
        // The sales went to the fixture behind the store's back; one reload after the whole batch
        // makes the store see them.
        store().reload();
    }
    ClienteDetallePage* open(const QString& customerId, ClienteDetalleOpeners openers = {}) {
        ClienteDetallePage* opened = showClienteDetalle(page(), store(), customerId, std::move(openers));
        QCoreApplication::processEvents();
        return opened;
    }
    ClienteDetallePage* detail() {
        PushedPage* top = app->navigator().top();
        return top != nullptr ? qobject_cast<ClienteDetallePage*>(top->content()) : nullptr;
    }
    // The tab of that title, shown.
    QWidget* showTab(const QString& title) {
        QTabWidget* tabs = detail()->tabs();
        for (int n = 0; n < tabs->count(); ++n) {
            if (tabs->tabText(n) == title) {
                tabs->setCurrentIndex(n);
                QCoreApplication::processEvents();
                return tabs->widget(n);
            }
        }
        // No tab has that title; the current one stays in front.
        return nullptr;
    }
    ClienteResumenView* summary() {
        return detail()->findChild<ClienteResumenView*>(QStringLiteral("clienteResumen"));
    }
    CustomerPricingTab* pricing() { return detail()->findChild<CustomerPricingTab*>(); }
    // The texts of a summary label.
    static QString textOf(const QWidget* view, const char* name) {
        const auto* label = view->findChild<QLabel*>(QString::fromLatin1(name));
        return label != nullptr ? label->text() : QStringLiteral("missing");
    }
    // The visible lines under the view whose object names start with `prefix`, as "title | subtitle".
    static QStringList lines(const QWidget* view, const QString& prefix) {
        QStringList shown;
        // The order is that of the object tree, which the tests read as the order of the list.
        for (const DetailLine* line : view->findChildren<DetailLine*>()) {
            // isVisibleTo asks whether the line would show if `view` did, so lines on a tab that
            // is not in front still count.
            if (line->objectName().startsWith(prefix) && line->isVisibleTo(view))
                shown.append(line->title() + QStringLiteral(" | ") + line->subtitle());
        }
        return shown;
    }
};

} // namespace velto::test
