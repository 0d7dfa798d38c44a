/*
 * Lays out one recommended article as a thumbnail beside a column of text lines. The values are
 * read once in the constructor and the tile keeps no copy of the item, so a change needs a new
 * tile. Lines with nothing to say, such as an unknown stock or cost, are left out instead of shown
 * empty.
 */
#include "features/brain/recommendation_item_tile.h"

#include "core/format.h"
#include "features/brain/brain_labels.h"
#include "features/compras/purchase_texts.h"
#include "widgets/product_image.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

QLabel* tileLine(const QString& text, const QString& name, QWidget* parent) {
    auto* line = new QLabel(text, parent);
    line->setObjectName(name);
    line->setWordWrap(true);
    return line;
}

} // namespace

std::optional<QString> estimatedCostText(const PurchaseRecommendationItem& item) {
    // Written as a negated comparison so that NaN, for which "> 0" is false, is refused together
    // with zero and negative costs.
    if (!item.unitCost || !(*item.unitCost > 0))
        return std::nullopt;
    // US dollars have their own format; each other currency value falls to the default money
    // format.
    const MoneyFormat& format = item.currency == MoneyCurrency::usd ? moneyUsd() : money();
    return QStringLiteral("Costo est. ") + format.format(*item.unitCost);
}

RecommendationItemTile::RecommendationItemTile(const PurchaseRecommendationItem& item,
                                               std::optional<double> available, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("recommendationItem-") + item.itemId);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* thumbnail = new ProductImage(item.imageUrl, ItemKind::product, 10, this);
    thumbnail->setObjectName(QStringLiteral("recommendationThumb"));
    thumbnail->setFixedSize(thumbnailSize, thumbnailSize);
    row->addWidget(thumbnail, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = tileLine(item.name, QStringLiteral("recommendationName"), this);
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(name);
    // Tests whether a stock was given, not its amount: a stock of 0 still gets its line.
    if (available) {
        QLabel* stock = tileLine(availableStockText(*available), QStringLiteral("recommendationStock"), this);
        stock->setProperty("veltoRole", QStringLiteral("muted"));
        texts->addWidget(stock);
    }
    texts->addWidget(tileLine(QStringLiteral("Sugerido: ") + pendingQuantityText(item.suggestedQty),
                              QStringLiteral("recommendationSuggested"), this));
    // A name of only spaces counts as missing and gives way to the call to choose a supplier. A
    // usable name is shown as it came, untrimmed.
    const bool named = item.supplierName && !item.supplierName->trimmed().isEmpty();
    QLabel* supplier = tileLine(named ? *item.supplierName : QStringLiteral("Elige un proveedor"),
                                QStringLiteral("recommendationSupplier"), this);
    supplier->setStyleSheet(QStringLiteral("font-weight: 600;"));
    // Depends on the id and not on the name, so a supplier that is named but has no id is still
    // marked in the error role.
    if (!item.supplierId)
        supplier->setProperty("veltoRole", QStringLiteral("error"));
    texts->addWidget(supplier);
    if (const std::optional<QString> cost = estimatedCostText(item)) {
        QLabel* costLine = tileLine(*cost, QStringLiteral("recommendationCost"), this);
        costLine->setProperty("veltoRole", QStringLiteral("muted"));
        texts->addWidget(costLine);
    }
    row->addLayout(texts, 1);
}

} // namespace velto
