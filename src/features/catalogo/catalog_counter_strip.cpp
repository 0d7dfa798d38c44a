/*
 * Shows catalogue counts as a scrolling row of pressable tiles built from one fixed table. A
 * position means the same counter in the table, in the tile array and in the list of counts, so
 * the three must keep the same order. The constructor creates the tiles with a figure of 0, and
 * show later fills in the counts and marks the current filter. A press changes nothing here: it
 * only emits a signal for the owner to act on.
 */
#include "features/catalogo/catalog_counter_strip.h"

#include "features/catalogo/catalog_index.h"
#include "theme/velto_theme.h"
#include "widgets/tiles/metric_tile.h"

#include <QHBoxLayout>

namespace velto {

namespace {

struct CatalogCounterRow {
    const char* name;
    const char* label;
    const char* icon;
    QColor accent;
    std::optional<CatalogFilter> filter; // none: the tile opens the price lists
};

const std::array<CatalogCounterRow, 6>& catalogCounterRows() {
    static const std::array<CatalogCounterRow, 6> rows{{
        {"counterArticles", "Artículos", "inventory_2", QColor(0x4F, 0x7C, 0xFF), CatalogFilter::all},
        {"counterProducts", "Productos", "category", QColor(0x2E, 0xA4, 0x7D), CatalogFilter::products},
        {"counterLots", "Por lote", "layers", QColor(0xF2, 0x9D, 0x38), CatalogFilter::lots},
        {"counterSerials", "Serializados", "qr_code_2", QColor(0x8E, 0x6C, 0xEF), CatalogFilter::serials},
        {"counterExpiry", "Caducidades", "event_busy", QColor(0xE5, 0x48, 0x4D), CatalogFilter::expiryAlerts},
        {"counterLists", "Listas", "price_change", QColor(0x1E, 0x9B, 0xD7), std::nullopt},
    }};
    return rows;
}

qint64 catalogCountFor(const CatalogCounts& counts, std::size_t at) {
    // The order repeats that of catalogCounterRows: position 4 is the expiry row there and
    // expiryAlerts here. The index is not checked.
    const std::array values{counts.articles, counts.products,     counts.lots,
                            counts.serials,  counts.expiryAlerts, counts.priceLists};
    return values[at];
}

} // namespace

CatalogCounterStrip::CatalogCounterStrip(QWidget* parent)
    : QScrollArea(parent) {
    setObjectName(QStringLiteral("catalogCounters"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedHeight(stripTileHeight + 14);
    auto* row = new QWidget(this);
    row->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(10);
    for (std::size_t at = 0; at < tiles.size(); ++at) {
        const CatalogCounterRow& counter = catalogCounterRows()[at];
        auto* tile = new MetricTile(counter.accent, row, stripTileHeight);
        tile->setObjectName(QString::fromLatin1(counter.name));
        tile->setIcon(QString::fromLatin1(counter.icon));
        tile->setFixedWidth(stripTileWidth);
        tile->setPressable(true);
        tile->setFigure(QStringLiteral("0"), QString::fromUtf8(counter.label), std::nullopt);
        // The filter is copied into the handler; a row without one asks for the price lists
        // instead.
        connect(tile, &MetricTile::pressed, this, [this, filter = counter.filter] {
            if (filter)
                emit filterChosen(*filter);
            else
                emit priceListsRequested();
        });
        layout->addWidget(tile);
        tiles[at] = tile;
    }
    // Takes up the spare width, so the tiles stay together at the left in a wide window.
    layout->addStretch(1);
    setWidget(row);
}

// This name hides QWidget::show() for callers that hold a CatalogCounterStrip.
void CatalogCounterStrip::show(const CatalogCounts& counts, CatalogFilter filter) {
    for (std::size_t at = 0; at < tiles.size(); ++at) {
        const CatalogCounterRow& counter = catalogCounterRows()[at];
        const qint64 value = catalogCountFor(counts, at);
        tiles[at]->setFigure(QString::number(value), QString::fromUtf8(counter.label), std::nullopt);
        // Alert outranks selected: with 3 expiry alerts the tile looks alerted even while its
        // filter is on, and with 0 it can look selected.
        const bool alert = counter.filter == CatalogFilter::expiryAlerts && value > 0;
        // An empty optional equals no filter, so the price lists tile is never selected; the
        // inactive filter has no tile and selects none.
        const bool selected = counter.filter == filter;
        tiles[at]->setLook(alert      ? MetricTile::Look::alert
                           : selected ? MetricTile::Look::selected
                                      : MetricTile::Look::plain);
    }
}

} // namespace velto
