/*
 * Filters suppliers by a typed query and writes the line of details under a supplier's name, both
 * without changing the suppliers given.
 */
#include "features/compras/supplier_list.h"

#include <QStringList>

namespace velto {

std::vector<Supplier> suppliersMatching(const std::vector<Supplier>& suppliers, const QString& query) {
    const QString wanted = query.trimmed().toLower();
    // A query of blanks counts as no query, so the list comes back whole, as a copy.
    if (wanted.isEmpty())
        return suppliers;
    std::vector<Supplier> found;
    for (const Supplier& supplier : suppliers) {
        if (supplier.name.toLower().contains(wanted) ||
            supplier.phone.value_or(QString()).toLower().contains(wanted) ||
            supplier.rfc.value_or(QString()).toLower().contains(wanted))
            found.push_back(supplier);
    }
    return found;
}

QString supplierSubtitle(const Supplier& supplier) {
    QStringList parts;
    if (supplier.phone && !supplier.phone->isEmpty())
        parts.append(*supplier.phone);
    if (supplier.rfc && !supplier.rfc->isEmpty())
        parts.append(*supplier.rfc);
    if (!supplier.active)
        parts.append(QStringLiteral("inactivo"));
    return parts.join(QStringLiteral(" · "));
}

} // namespace velto
