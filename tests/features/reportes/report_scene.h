#pragma once

#include "core/clock.h"
#include "features/reportes/report_period.h"
#include "features/reportes/report_pipeline.h"
#include "support/store_fixtures.h"

namespace velto::test {

// Noon of the day the report tests live in; their period is that month.
inline const DateTime reportNow = DateTime::local(2026, 3, 15, 12, 0);
inline const ReportPeriod march2026{QDate(2026, 3, 1), QDate(2026, 3, 31)};

inline DateTime marchAt(int day, int hour = 10, int minute = 0) {
    return DateTime::local(2026, 3, day, hour, minute);
}

// A store over a temporary database with "now" fixed at reportNow. Records go into the database
// before start(), or after it followed by reload().
struct ReportScene {
    ScopedNow clock{reportNow};
    StoreFixture fixture;

    template <typename Record> void put(const char* storeName, const Record& record) const {
        fixture.put(QString::fromLatin1(storeName), record.id, record.toMap());
    }
    // Settings change through the started store, as the administrator.
    void kind(BusinessKind kind) {
        store().signIn(UserRole::admin);
        store().setBusinessKind(kind);
    }
    void preparesProducts(bool on) {
        store().signIn(UserRole::admin);
        store().setPreparesProductsEnabled(on);
    }

    TestStore& start() { return fixture.start(); }
    TestStore& store() { return *fixture.store; }

    // The rows of a kind over March, as the screen gets them: no filter, in their source order.
    ReportRows rows(ReportKind kind);
};

inline ReportRows ReportScene::rows(ReportKind kind) {
    ReportRowsCache cache(store());
    return cache.rowsFor(kind, march2026)->rows();
}

// A product of the retail business with a category.
inline CatalogItem reportArticle(const QString& id, const QString& name,
                                 const std::optional<QString>& category = std::nullopt,
                                 BusinessKind kind = BusinessKind::retail) {
    CatalogItem item(id, "SKU-" + id, name, ItemKind::product, 25.0, kind);
    item.category = category;
    return item;
}

inline SaleLine reportLine(const QString& itemId, const QString& name, double qty, double unitPrice) {
    SaleLine line;
    line.itemId = itemId;
    line.name = name;
    line.qty = qty;
    line.unitPrice = unitPrice;
    return line;
}

inline Sale reportSale(const QString& id, qint64 ticketNo, const DateTime& at, std::vector<SaleLine> lines) {
    Sale sale;
    sale.id = id;
    sale.createdAt = at;
    sale.ticketNo = ticketNo;
    sale.lines = std::move(lines);
    for (const SaleLine& line : sale.lines)
        sale.total += line.qty * line.unitPrice;
    sale.userName = QStringLiteral("Ana");
    return sale;
}

} // namespace velto::test
