/*
 * Feeds the catalogue grid from the store: a row is a position in the store's article list, and
 * its texts are worked out on demand. tileToPaint() notes how each tile looked, so that
 * setShown(), given the same positions again, can signal just the rows that differ. Pictures are
 * kept by address, and their arrival is announced to the rows that use them. Positions must be
 * renewed through setShown() when the article list changes.
 */
#include "features/caja/catalog_grid_model.h"

#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "widgets/picture_loader.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// A figure rounded to whole units; never "-0".
QString wholeUnits(double quantity) {
    // Rounding -0.4 gives -0.0, and adding 0.0 turns that into plain 0.
    return QString::number(std::round(quantity) + 0.0, 'f', 0);
}

// What this till can sell and, where the whole stock reads otherwise, that beside it.
QString availabilityText(double here, std::optional<double> total) {
    if (std::isinf(here))
        return QStringLiteral("Sin límite");
    const QString hereText = wholeUnits(here);
    const QString totalText = total && std::isfinite(*total) ? wholeUnits(*total) : hereText;
    // Compared after rounding, so 4.6 here and 5.4 in total both read 5 and give a single figure,
    // while 3 and 10 give "3 aquí · 10 en total".
    if (hereText == totalText)
        return hereText + QLatin1Char(' ') + forQuantity(hereText, u"disponible", u"disponibles");
    return hereText + QStringLiteral(" aquí · ") + totalText + QStringLiteral(" en total");
}

std::optional<QUrl> pictureAddress(const CatalogItem& item) {
    const QUrl address(item.imageUrl.value_or(QString()).trimmed());
    return isPictureAddress(address) ? std::optional(address) : std::nullopt;
}

} // namespace

std::optional<QString> stockLineOf(const VeltoStore& store, const CatalogItem& item, bool kiosk) {
    if (item.kind == ItemKind::service)
        return QStringLiteral("%1 min").arg(item.durationMinutes.value_or(0));
    if (kiosk && !item.showStockInKiosk)
        return std::nullopt;
    // A kiosk's customer can take only what this place holds.
    const auto availability = [&] {
        return availabilityText(store.posAvailableStock(item),
                                kiosk ? std::nullopt : std::optional(store.availableStock(item)));
    };
    // Tested before the stock mode, so a bundle shows its availability even when its own mode is
    // none.
    if (item.kind == ItemKind::bundle)
        return QStringLiteral("Paquete · ") + availability();
    if (item.stockMode == StockMode::none)
        return QStringLiteral("Sin control de inventario");
    return availability();
}

CatalogGridModel::CatalogGridModel(const VeltoStore& store, bool kiosk, QObject* parent)
    : QAbstractListModel(parent)
    , store(store)
    , kiosk(kiosk) {}

void CatalogGridModel::setShown(const std::vector<std::size_t>& positions) {
    // The same rows may still hold new prices or stock. Avoiding a reset spares the view its
    // selection and scroll position.
    if (positions == shown) {
        repaintChanged();
        return;
    }
    beginResetModel();
    shown = positions;
    painted.clear();
    endResetModel();
}

void CatalogGridModel::repaintChanged() {
    // Past this many notes the comparison is given up: all rows are signalled once and the notes
    // start afresh.
    if (painted.size() > mostLooksKept) {
        repaintAll();
        return;
    }
    // Rows never painted have no note and need no signal. The row keys are still valid, because
    // painted is cleared whenever shown is replaced.
    for (auto look = painted.begin(); look != painted.end(); ++look) {
        if (lookOf(tileAt(look.key())) != look.value())
            emit dataChanged(index(look.key()), index(look.key()));
    }
}

void CatalogGridModel::repaintAll() {
    painted.clear();
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

int CatalogGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown.size());
}

QVariant CatalogGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return itemAt(index.row()).name;
    if (role == Qt::ToolTipRole)
        return itemAt(index.row()).sku;
    return {};
}

const CatalogItem& CatalogGridModel::itemAt(int row) const {
    // Nothing is checked: the row must be below rowCount() and the positions must belong to the
    // present list.
    return store.lists().items[shown[static_cast<std::size_t>(row)]];
}

CatalogTile CatalogGridModel::tileAt(int row) const {
    const CatalogItem& item = itemAt(row);
    // The tile points into the store's list, so it is for immediate use and not for keeping.
    CatalogTile tile{.item = &item,
                     .stockLine = stockLineOf(store, item, kiosk),
                     .price = item.listedPriceLabel(),
                     .equivalentPrice = std::nullopt};
    if (!kiosk)
        tile.equivalentPrice = item.equivalentPriceLabel(store.state().rates.usdRate);
    return tile;
}

CatalogTile CatalogGridModel::tileToPaint(int row) {
    CatalogTile tile = tileAt(row);
    // Only painting records a look; repaintChanged() uses tileAt(), which leaves the notes alone.
    painted.insert(row, lookOf(tile));
    return tile;
}

CatalogGridModel::TileLook CatalogGridModel::lookOf(const CatalogTile& tile) const {
    const std::optional<QUrl> address = pictureAddress(*tile.item);
    // Copies the values, because the tile's pointer would show the article as it is now, not as it
    // was painted.
    return {.name = tile.item->name,
            .kind = tile.item->kind,
            .picture = address ? std::optional(address->toString()) : std::nullopt,
            .stockLine = tile.stockLine,
            .price = tile.price,
            .equivalentPrice = tile.equivalentPrice};
}

std::optional<QImage> CatalogGridModel::pictureAt(int row) {
    const std::optional<QUrl> address = pictureAddress(itemAt(row));
    if (!address)
        return std::nullopt;
    const QString key = address->toString();
    // A null image marks an address that failed to load; keeping it stops every repaint from
    // fetching it again.
    if (const auto known = pictures.constFind(key); known != pictures.cend())
        return known->isNull() ? std::nullopt : std::optional(*known);
    if (std::optional<QImage> cached = cachedPicture(*address)) {
        pictures.insert(key, *cached);
        return cached;
    }
    fetch(*address);
    return std::nullopt;
}

void CatalogGridModel::fetch(const QUrl& address) {
    const QString key = address.toString();
    // A tile can be painted many times while its picture loads; one request is enough.
    if (loading.contains(key))
        return;
    loading.insert(key);
    // The model and address are passed as parameters, which the coroutine frame copies; captures
    // would die with this temporary lambda. The QPointer turns null if the model goes before the
    // picture comes.
    [](QPointer<CatalogGridModel> self, QUrl source) -> QCoro::Task<> {
        std::optional<QImage> loaded = co_await loadPicture(source);
        if (self != nullptr)
            self->arrived(source.toString(), std::move(loaded));
    }(this, address);
}

void CatalogGridModel::arrived(const QString& address, std::optional<QImage> picture) {
    loading.remove(address);
    pictures.insert(address, picture.value_or(QImage()));
    // The rows may have changed since the request and several may share the address, so all are
    // compared.
    for (int row = 0; row < rowCount(); ++row) {
        const std::optional<QUrl> shownAddress = pictureAddress(itemAt(row));
        if (shownAddress && shownAddress->toString() == address)
            emit dataChanged(index(row), index(row));
    }
}

} // namespace velto
