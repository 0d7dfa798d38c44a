#pragma once

#include "domain/enums/money_currency.h"

#include <QAbstractListModel>
#include <QCoro/QCoroTask>
#include <QListView>
#include <optional>
#include <vector>

namespace velto {

class CatalogItem;
class Customer;
class ResponsiveDialog;
class VeltoStore;

// The active articles of every business kind in the store's order. A row's price for the customer in
// the currency is worked out only when the row is asked for, so only the rows in view are priced.
class ArticlePickerModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { priceTextRole = Qt::UserRole + 1, itemIdRole };

    ArticlePickerModel(const VeltoStore& store, MoneyCurrency currency, std::optional<QString> customerId,
                       QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void reload();

    const VeltoStore& store;
    MoneyCurrency currency;
    std::optional<QString> customerId;
    const Customer* customer = nullptr;
    std::vector<const CatalogItem*> articles;
};

// The picker's list: one row per active article with its price at the trailing end; typing jumps to
// the first name that starts so, a click or Enter picks the row.
class ArticlePickerList : public QListView {
    Q_OBJECT

public:
    ArticlePickerList(const VeltoStore& store, MoneyCurrency currency, std::optional<QString> customerId,
                      QWidget* parent = nullptr);

signals:
    void picked(const QString& itemId);
};

// The picker's dialog over the screen, not shown yet.
ResponsiveDialog* articlePickerDialog(QWidget& context, const VeltoStore& store, MoneyCurrency currency,
                                      std::optional<QString> customerId);

// The id of the article picked; none when the picker was closed without one.
QCoro::Task<std::optional<QString>> pickQuoteArticle(QWidget& context, const VeltoStore& store,
                                                     MoneyCurrency currency,
                                                     std::optional<QString> customerId);

} // namespace velto
