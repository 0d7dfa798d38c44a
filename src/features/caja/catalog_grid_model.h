#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// What one tile of the register reads, worked out only when the tile comes into view.
struct CatalogTile {
    const CatalogItem* item;
    std::optional<QString> stockLine;
    QString price;
    std::optional<QString> equivalentPrice;
};

// The articles the register's grid shows, by their positions in the store's list of articles, which its
// page sets again at each change of the store before anything paints; a large catalogue is not copied
// for a change. Pictures load when first asked for and repaint the tiles that show them on arrival.
class CatalogGridModel : public QAbstractListModel {
    Q_OBJECT

public:
    CatalogGridModel(const VeltoStore& store, bool kiosk, QObject* parent = nullptr);

    // Positions in the store's list of articles; the same ones keep the grid where it is and repaint
    // the tiles that read otherwise now.
    void setShown(const std::vector<std::size_t>& positions);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const CatalogItem& itemAt(int row) const;
    CatalogTile tileAt(int row) const;
    // The tile as its delegate paints it: what it reads is kept, so a change of the store repaints only
    // the tiles that read otherwise now.
    CatalogTile tileToPaint(int row);
    // The article's picture once loaded; none while it loads, without one and when it failed.
    std::optional<QImage> pictureAt(int row);

private:
    // What a painted tile showed, beyond its colours.
    struct TileLook {
        QString name;
        ItemKind kind;
        std::optional<QString> picture;
        std::optional<QString> stockLine;
        QString price;
        std::optional<QString> equivalentPrice;

        bool operator==(const TileLook&) const = default;
    };
    // Past this many painted tiles remembered, a change repaints every tile and forgets them.
    static constexpr qsizetype mostLooksKept = 512;

    TileLook lookOf(const CatalogTile& tile) const;
    void repaintChanged();
    void repaintAll();
    void fetch(const QUrl& address);
    void arrived(const QString& address, std::optional<QImage> picture);

    const VeltoStore& store;
    bool kiosk;
    std::vector<std::size_t> shown;
    // The looks of the tiles painted since the last full repaint, by row.
    QHash<int, TileLook> painted;
    // Loaded pictures by address; a null image marks one that failed.
    QHash<QString, QImage> pictures;
    QSet<QString> loading;
};

// The tile's stock line, none where the kiosk hides it: what this till can sell ("6 aquí · 9 en total"
// where other places hold more). "Sin límite" stands for an availability without bound.
std::optional<QString> stockLineOf(const VeltoStore& store, const CatalogItem& item, bool kiosk);

} // namespace velto
