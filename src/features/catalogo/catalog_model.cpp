/*
 * Serves the catalogue rows to the views, answering a role from the article itself, the index or
 * the store. Stock figures and pictures are worked out on first request and kept in mutable
 * caches, because data() is const. setRows drops the stock figures but keeps the pictures, which
 * are keyed by address rather than by article. A picture that is not at hand is fetched by a
 * coroutine, and its arrival tells the views to ask again.
 */
#include "features/catalogo/catalog_model.h"

#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "features/catalogo/catalog_index.h"
#include "features/catalogo/catalog_inventory_label.h"
#include "widgets/picture_loader.h"

#include <QCoro/QCoroTask>
#include <QPointer>

namespace velto {

namespace {

std::optional<QUrl> catalogPictureAddress(const CatalogItem& item) {
    const QUrl address(item.imageUrl.value_or(QString()).trimmed());
    return isPictureAddress(address) ? std::optional(address) : std::nullopt;
}

} // namespace

CatalogModel::CatalogModel(const VeltoStore& store, const CatalogIndex& index, QObject* parent)
    : QAbstractTableModel(parent)
    , store(store)
    , catalogIndex(index) {}

void CatalogModel::setRows(std::vector<const CatalogItem*> shown) {
    beginResetModel();
    rows = std::move(shown);
    // The figures came from the store as it was for the old rows, so they go before the views ask
    // again.
    figures.clear();
    endResetModel();
}

int CatalogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows.size());
}

int CatalogModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownColumns;
}

QVariant CatalogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case articleColumn:
        return QStringLiteral("Artículo");
    case inventoryColumn:
        return QStringLiteral("Inventario");
    case supplierColumn:
        return QStringLiteral("Proveedor preferido");
    case priceColumn:
        return QStringLiteral("Precio base");
    case listsColumn:
        return QStringLiteral("Listas");
    default:
        return {};
    }
}

QVariant CatalogModel::data(const QModelIndex& at, int role) const {
    // itemAt does not check its row, so the bound is tested here first.
    if (!at.isValid() || at.row() >= rowCount())
        return {};
    const CatalogItem& item = itemAt(at.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (at.column()) {
        case articleColumn:
            return item.name;
        case inventoryColumn:
            return inventoryText(at.row());
        case supplierColumn:
            return supplierText(at.row());
        case priceColumn:
            return item.listedPriceLabel();
        case listsColumn:
            return catalogIndex.priceEntriesOf(item.id);
        default:
            return {};
        }
    case Qt::ToolTipRole:
        return at.column() == articleColumn ? QVariant(item.name) : QVariant();
    case skuRole:
        return item.sku;
    case cardSubtitleRole:
        return cardSubtitle(at.row());
    case priceRole:
        return item.listedPriceLabel();
    case pictureRole:
        return pictureOf(at.row());
    case kindRole:
        return int(item.kind);
    default:
        return {};
    }
}

QString CatalogModel::inventoryText(int row) const {
    const StockFigures& shown = figuresOf(row);
    if (shown.expiryAlerts == 0)
        return shown.label;
    return shown.label + QStringLiteral(" · ") + countText(shown.expiryAlerts, u"alerta", u"alertas");
}

// A dash means no supplier prices at all; "No disponible" means there are some, but none is
// preferred or the preferred supplier is not found in the store.
QString CatalogModel::supplierText(int row) const {
    const CatalogItem& item = itemAt(row);
    if (item.supplierPrices.empty())
        return QStringLiteral("—");
    return preferredSupplierName(item).value_or(QStringLiteral("No disponible"));
}

// An article with SKU A-1, 12 in normal stock, no supplier prices and no alerts reads "A-1 ·
// Normal · 12".
QString CatalogModel::cardSubtitle(int row) const {
    const CatalogItem& item = itemAt(row);
    const StockFigures& shown = figuresOf(row);
    QStringList parts{item.sku, shown.label};
    if (!item.supplierPrices.empty())
        parts.append(preferredSupplierName(item).value_or(QStringLiteral("Proveedor no disponible")));
    if (shown.expiryAlerts > 0)
        parts.append(countText(shown.expiryAlerts, u"caducidad", u"caducidades"));
    return parts.join(QStringLiteral(" · "));
}

// The reference points into the hash and holds only until the next insertion or setRows, so use it
// before asking for another row.
const CatalogModel::StockFigures& CatalogModel::figuresOf(int row) const {
    const CatalogItem& item = itemAt(row);
    if (const auto known = figures.constFind(item.id); known != figures.cend())
        return *known;
    return *figures.insert(item.id,
                           StockFigures{.label = catalogInventoryLabel(store, item),
                                        .expiryAlerts = qsizetype(store.expiryAlertsFor(item).size())});
}

std::optional<QString> CatalogModel::preferredSupplierName(const CatalogItem& item) const {
    const std::optional<ItemSupplierPrice> preferred = item.preferredSupplierPrice();
    if (!preferred)
        return std::nullopt;
    const std::optional<Supplier> supplier = store.supplierById(preferred->supplierId);
    return supplier ? std::optional(supplier->name) : std::nullopt;
}

QVariant CatalogModel::pictureOf(int row) const {
    const std::optional<QUrl> address = catalogPictureAddress(itemAt(row));
    if (!address)
        return {};
    const QString key = address->toString();
    // A null image is a remembered failure: it yields nothing and is not fetched again.
    if (const auto known = pictures.constFind(key); known != pictures.cend())
        return known->isNull() ? QVariant() : QVariant(*known);
    if (std::optional<QImage> cached = cachedPicture(*address)) {
        pictures.insert(key, *cached);
        return *cached;
    }
    fetchPicture(key);
    return {};
}

void CatalogModel::fetchPicture(const QString& address) const {
    // Views ask again for a picture as they repaint, so an address already under way starts no
    // second load.
    if (loading.contains(address))
        return;
    loading.insert(address);
    // The lambda object dies at the end of this statement while the coroutine may still be
    // waiting, so it captures nothing and takes its data as parameters by value, which the
    // coroutine frame keeps. The QPointer turns null if the model is deleted meanwhile.
    [](QPointer<CatalogModel> self, QString source) -> QCoro::Task<> {
        std::optional<QImage> loaded = co_await loadPicture(QUrl(source));
        if (self != nullptr)
            self->pictureArrived(source, loaded.value_or(QImage()));
        // The model itself is not changed by asking; the arrival is.
    }(const_cast<CatalogModel*>(this), address);
}

void CatalogModel::pictureArrived(const QString& address, const QImage& picture) {
    loading.remove(address);
    // Stored before the signal, so that a view asking again finds it in the cache.
    pictures.insert(address, picture);
    // Rows may have been replaced during the load and several articles may share an address, so
    // every current row is compared.
    for (int row = 0; row < rowCount(); ++row) {
        const std::optional<QUrl> shown = catalogPictureAddress(itemAt(row));
        if (shown && shown->toString() == address)
            emit dataChanged(index(row, articleColumn), index(row, articleColumn));
    }
}

} // namespace velto
