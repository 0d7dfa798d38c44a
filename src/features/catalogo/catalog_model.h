#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <optional>
#include <vector>

namespace velto {

class CatalogIndex;
class CatalogItem;
class VeltoStore;

// The articles the catalogue list shows, one row each, as a table's columns or a card's texts. The
// stock and the expiry alerts of a row are read from the store only when a view asks for it, so a
// long list costs only the rows on screen; pictures load when first asked for.
class CatalogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { articleColumn, inventoryColumn, supplierColumn, priceColumn, listsColumn };
    static constexpr int shownColumns = listsColumn + 1;
    enum Role {
        skuRole = Qt::UserRole + 1,
        cardSubtitleRole,
        priceRole,
        pictureRole, // a QImage once loaded; nothing without one
        kindRole,    // the ItemKind as an int, for the placeholder picture
    };

    CatalogModel(const VeltoStore& store, const CatalogIndex& index, QObject* parent = nullptr);

    // Shows these articles; they must live until the next call.
    void setRows(std::vector<const CatalogItem*> shown);
    const CatalogItem& itemAt(int row) const { return *rows[std::size_t(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The texts of a row, as the table shows them and as its card does.
    QString inventoryText(int row) const;
    QString supplierText(int row) const;
    QString cardSubtitle(int row) const;

private:
    struct StockFigures {
        QString label;
        qsizetype expiryAlerts = 0;
    };

    const StockFigures& figuresOf(int row) const;
    std::optional<QString> preferredSupplierName(const CatalogItem& item) const;
    QVariant pictureOf(int row) const;
    void fetchPicture(const QString& address) const;
    void pictureArrived(const QString& address, const QImage& picture);

    const VeltoStore& store;
    const CatalogIndex& catalogIndex;
    std::vector<const CatalogItem*> rows;
    // By article id, filled as rows are asked for and emptied with every new set of rows.
    mutable QHash<QString, StockFigures> figures;
    // Loaded pictures by address; a null image marks one that could not be loaded.
    mutable QHash<QString, QImage> pictures;
    mutable QSet<QString> loading;
};

} // namespace velto
