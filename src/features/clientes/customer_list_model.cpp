/*
 * Keeps the full list of customers and offers those that pass the search as a flat table. Both
 * setters end in refilter, which rebuilds a list of positions into the full list, and rows are
 * read through those positions, so a new search copies no customer. A setter that brings no
 * visible change returns early and spares the view a reset.
 */
#include "features/clientes/customer_list_model.h"

#include "features/clientes/customer_list_texts.h"

#include <algorithm>

namespace velto {

CustomerListModel::CustomerListModel(QObject* parent)
    : QAbstractTableModel(parent) {}

namespace {

// Whether the two lists read the same in the rows: the store notifies for every change of anything.
bool sameRows(const std::vector<Customer>& left, const std::vector<Customer>& right) {
    // Compared position by position, so a new order counts as a change. A further customer field
    // shown in a row or searched has to be added here, or a change to it alone would not reach the
    // view.
    return std::ranges::equal(left, right, [](const Customer& a, const Customer& b) {
        return a.id == b.id && a.name == b.name && a.phone == b.phone && a.email == b.email && a.rfc == b.rfc;
    });
}

} // namespace

void CustomerListModel::setCustomers(std::vector<Customer> all) {
    if (sameRows(customers, all))
        return;
    customers = std::move(all);
    // Runs parallel to the customers by index, so it is rebuilt in full before refilter reads it.
    lowerNames.clear();
    lowerNames.reserve(customers.size());
    for (const Customer& customer : customers)
        lowerNames.push_back(customer.name.toLower());
    refilter();
}

void CustomerListModel::setQuery(const QString& query) {
    const QString lowered = query.toLower();
    // Compared after lowering, so going from "ana" to "ANA" resets nothing.
    if (lowered == lowerQuery)
        return;
    lowerQuery = lowered;
    refilter();
}

void CustomerListModel::refilter() {
    // The positions change only between begin and end, so that views drop their indexes instead of
    // reading rows that have moved.
    beginResetModel();
    shown.clear();
    for (int row = 0; row < static_cast<int>(customers.size()); ++row) {
        if (customerMatches(lowerNames[row], customers[row], lowerQuery))
            shown.push_back(row);
    }
    endResetModel();
}

const Customer& CustomerListModel::customerAt(int row) const {
    // With Ana, Luis and Juana given and the query "an", the positions are 0 and 2, so row 1 is
    // Juana. A row out of range throws, and the reference lasts only until the list is replaced.
    return customers[shown.at(row)];
}

int CustomerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown.size());
}

int CustomerListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnTotal;
}

QVariant CustomerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Customer& customer = customerAt(index.row());
    switch (role) {
    case idRole:
        return customer.id;
    case nameRole:
        return customer.name;
    case contactRole:
        return customerContactText(customer);
    case initialRole:
        return customerInitial(customer.name);
    case Qt::ToolTipRole:
        return index.column() == editColumn ? QVariant(QStringLiteral("Editar")) : QVariant();
    case Qt::DisplayRole:
        switch (index.column()) {
        case nameColumn:
            return customer.name;
        case contactColumn:
            return customerContactText(customer);
        case fiscalColumn:
            return customerFiscalText(customer);
        default:
            return {};
        }
    default:
        return {};
    }
}

QVariant CustomerListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case nameColumn:
        return QStringLiteral("Cliente");
    case contactColumn:
        return QStringLiteral("Contacto");
    case fiscalColumn:
        return QStringLiteral("Datos fiscales");
    default:
        return QString();
    }
}

} // namespace velto
