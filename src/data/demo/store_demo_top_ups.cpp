/*
 * Adds the demonstration customers, articles and offers that are not there yet and leaves those
 * found as they are. What is missing is judged by the lists in memory, so these must be current
 * when a method starts; a method that writes reloads them at the end. The pack and the promotion
 * refer to articles by id, so their articles must already be listed.
 */
#include "core/clock.h"
#include "core/ids.h"
#include "data/demo/demo_catalog.h"
#include "data/demo/demo_people.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// The id is new on each call, so only the caller's search by alias keeps a second run from adding
// the same person again.
Customer newDemoCustomer(const demo::DemoCustomer& demoCustomer) {
    Customer customer;
    customer.id = newUuid();
    customer.name = demoCustomer.name();
    customer.phone = demoCustomer.phone;
    customer.isProspect = demoCustomer.prospect;
    customer.notes = demoCustomer.notes;
    customer.relationshipStartedAt = now();
    return customer;
}

} // namespace

// A customer already known by one of the aliases is the business's own record now and stays as it is.
void VeltoStore::ensureDemoCustomers() {
    bool wrote = false;
    for (const demo::DemoCustomer& demoCustomer : demo::customers()) {
        if (demo::findCustomer(current.lists.customers, demoCustomer))
            continue;
        const Customer customer = newDemoCustomer(demoCustomer);
        stores.customers.record(customer.id).put(db(), customer.toMap());
        wrote = true;
    }
    // The loop compares with the lists as they were at the start; one reload after it serves all
    // the customers written.
    if (wrote)
        reload();
}

void VeltoStore::ensureExtraCatalog() {
    std::vector<CatalogItem> missing = demo::topUpItems();
    // When every SKU is already there the list ends up empty, and writeDemoArticles returns
    // without writing or reloading.
    std::erase_if(missing, [this](const CatalogItem& item) {
        return demo::lastWithSku(current.lists.items, item.sku) != nullptr;
    });
    writeDemoArticles(missing);
}

void VeltoStore::ensurePackAndPromos() {
    const auto idOf = [this](const QString& sku) -> std::optional<QString> {
        const CatalogItem* item = demo::lastWithSku(current.lists.items, sku);
        return item ? std::optional(item->id) : std::nullopt;
    };
    const auto cola = idOf(QStringLiteral("COCA600"));
    const auto chips = idOf(QStringLiteral("SABRITAS"));
    const auto candy = idOf(QStringLiteral("DULCE"));
    bool wrote = false;
    // The pack needs the ids of both articles. With the cola but no chips nothing is written, and
    // a later call can still add it.
    if (!idOf(QStringLiteral("PACK1")) && cola && chips) {
        const CatalogItem combo = demo::bundle(*cola, *chips);
        stores.items.record(combo.id).put(db(), combo.toMap());
        wrote = true;
    }
    // Any promotion at all, not just this one, keeps the demo promotion out.
    if (current.lists.promos.empty() && candy) {
        const Promo promo = demo::twoForOne(*candy);
        stores.promos.record(promo.id).put(db(), promo.toMap());
        wrote = true;
    }
    if (wrote)
        reload();
}

} // namespace velto
