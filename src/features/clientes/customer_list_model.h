#pragma once

#include "domain/models/customers/customer.h"

#include <QAbstractTableModel>
#include <vector>

namespace velto {

// The customers that pass the search, in the order they were given: one row each, with the columns
// of the wide table (name, contact, fiscal data, edit).
class CustomerListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { nameColumn, contactColumn, fiscalColumn, editColumn, columnTotal };
    enum Role { idRole = Qt::UserRole + 1, nameRole, contactRole, initialRole };

    explicit CustomerListModel(QObject* parent = nullptr);

    void setCustomers(std::vector<Customer> all);
    // The search as typed; it is compared in lower case.
    void setQuery(const QString& query);

    // Every customer given, whether it passes the search or not.
    qsizetype totalCount() const { return static_cast<qsizetype>(customers.size()); }
    const Customer& customerAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void refilter();

    std::vector<Customer> customers;
    std::vector<QString> lowerNames;
    QString lowerQuery;
    std::vector<int> shown;
};

} // namespace velto
