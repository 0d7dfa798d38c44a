#pragma once

#include "features/catalogo/catalog_filter.h"

#include <QScrollArea>
#include <array>

namespace velto {

class MetricTile;
struct CatalogCounts;

// The catalogue's six counters in a row that scrolls sideways; the first five set the list's filter,
// the last opens the price lists.
class CatalogCounterStrip : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int stripTileHeight = 112;
    static constexpr int stripTileWidth = 144;

    explicit CatalogCounterStrip(QWidget* parent = nullptr);

    void show(const CatalogCounts& counts, CatalogFilter filter);
    MetricTile& tile(int at) const { return *tiles[std::size_t(at)]; }

signals:
    void filterChosen(velto::CatalogFilter filter);
    void priceListsRequested();

private:
    std::array<MetricTile*, 6> tiles{};
};

} // namespace velto
