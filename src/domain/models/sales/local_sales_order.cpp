/*
 * Converts a local sales order to and from its stored map, nesting its lines as quote lines. The
 * total is stored and read as it stands, never recomputed from the lines, so code that changes the
 * lines must update it too.
 */
#include "domain/models/sales/local_sales_order.h"

#include "domain/support/map_reader.h"

namespace velto {

LocalSalesOrder LocalSalesOrder::fromMap(const Map& map) {
    const MapReader r(map);
    LocalSalesOrder order;
    order.id = r.text(u"id");
    order.createdAt = r.dateTime(u"createdAt");
    // Falls back to createdAt, which must therefore be read first.
    order.updatedAt = r.lenientDateTime(u"updatedAt").value_or(order.createdAt);
    order.customerId = r.optTextOrNone(u"customerId");
    order.lines = recordsOf<QuoteLine>(u"lines", r.optList(u"lines"));
    order.total = r.optNumber(u"total", 0);
    // An unknown status name reads as draft, and toMap then stores "draft" in its place.
    order.status = optEnum(r, u"status", localSalesOrderStatusNames, LocalSalesOrderStatus::draft);
    // Passes the field's own default as the fallback, so the default text is kept in one place.
    order.source = r.optText(u"source", order.source);
    order.notes = r.optTextOrNone(u"notes");
    order.reservesInventory = r.flag(u"reservesInventory");
    return order;
}

Map LocalSalesOrder::toMap() const {
    return MapWriter()
        .add(QStringLiteral("id"), id)
        .add(QStringLiteral("createdAt"), createdAt)
        .add(QStringLiteral("updatedAt"), updatedAt)
        .add(QStringLiteral("customerId"), customerId)
        .add(QStringLiteral("lines"), mapsOf(lines))
        .add(QStringLiteral("total"), total)
        .add(QStringLiteral("status"), localSalesOrderStatusNames.name(status))
        .add(QStringLiteral("source"), source)
        .add(QStringLiteral("notes"), notes)
        .add(QStringLiteral("reservesInventory"), reservesInventory)
        .take();
}

} // namespace velto
