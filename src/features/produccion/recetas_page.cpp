/*
 * Lists the finished products as cards, each with a summary of its recipe in force, and asks for
 * the recipe editor through a signal instead of opening it. recipeProducts picks the products and
 * recipeSummary writes a card's second line; both are free functions that only read the store. The
 * page keeps no copy of that data: refresh empties the card column and builds it again from the
 * store, once at the end of construction and later on the store's changed signal. The
 * administrator check and the business setting are read on each refresh, so the cards and the
 * button follow them.
 */
#include "features/produccion/recetas_page.h"

#include "core/count_text.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/buttons/choosable_card.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>
#include <cmath>

namespace velto {

namespace {

QString yieldText(double qty) {
    if (std::trunc(qty) == qty)
        return QString::number(qty, 'f', 0);
    return QLocale::c().toString(qty, 'f', QLocale::FloatingPointShortest);
}

// The unit cost is only worked out for a positive yield; otherwise it is shown as zero.
QString costsPart(const VeltoStore& store, const Recipe& recipe) {
    const RecipeLineCost lineCost = [&store](const QString& itemId, const QString& unit, double qty) {
        return store.recipeLineCost(itemId, unit, qty);
    };
    try {
        const double unitCost = recipe.expectedYield > 0 ? recipe.estimatedUnitCost(lineCost) : 0.0;
        return QStringLiteral(" · lote ~ %1 · ud ~ %2")
            .arg(money().format(recipe.estimatedBatchCost(lineCost)), money().format(unitCost));
    } catch (const std::exception&) {
        // A line whose unit no longer converts leaves the recipe without a defined cost.
        return QStringLiteral(" · costo no disponible");
    }
}

// Returned as a plain QWidget without a parent; refresh casts it back to ChoosableCard and adding
// it to the layout gives it an owner.
QWidget* productCard(const VeltoStore& store, const CatalogItem& product, bool admin) {
    auto* card = new ChoosableCard(admin, 16);
    card->setObjectName(QStringLiteral("recipe_") + product.id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new QLabel(product.name);
    name->setObjectName(QStringLiteral("recipeProduct"));
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    auto* summary = new QLabel(recipeSummary(store, product));
    summary->setObjectName(QStringLiteral("recipeSummary"));
    summary->setProperty("veltoRole", QStringLiteral("muted"));
    summary->setWordWrap(true);
    texts->addWidget(name);
    texts->addWidget(summary);
    row->addLayout(texts, 1);
    if (admin) {
        auto* arrow = new QLabel;
        arrow->setObjectName(QStringLiteral("recipeArrow"));
        arrow->setPixmap(
            materialIcon(QStringLiteral("chevron_right"), VeltoTheme::of(card).colors.onSurfaceVariant)
                .pixmap(24));
        row->addWidget(arrow);
    }
    return card;
}

} // namespace

// The items are copied, so the result stays usable if the store's lists change afterwards.
std::vector<CatalogItem> recipeProducts(const VeltoStore& store) {
    std::vector<CatalogItem> products;
    for (const CatalogItem& item : store.lists().items) {
        if (item.kind == ItemKind::product && item.stockMode != StockMode::none &&
            item.inventoryClass == InventoryClass::finishedGood && item.active)
            products.push_back(item);
    }
    return products;
}

QString recipeSummary(const VeltoStore& store, const CatalogItem& product) {
    const Recipe* recipe = store.activeRecipeFor(product.id);
    if (recipe == nullptr)
        return QStringLiteral("Sin receta vigente");
    const QString yield = yieldText(recipe->expectedYield);
    // The unit's name is chosen from the yield as written, not from the number, so both parts of
    // the text agree.
    QString text = QStringLiteral("Versión %1 · rinde %2 %3")
                       .arg(recipe->version)
                       .arg(yield, store.state().unitLabels.nameAfter(yield, recipe->yieldUnit));
    text += costsPart(store, *recipe);
    // The history is mentioned from two versions up, since a single one is already told by
    // "Versión".
    const std::size_t versions = store.recipeHistoryFor(product.id).size();
    if (versions >= 2)
        text += QStringLiteral(" · ") + countText(static_cast<qint64>(versions), u"versión", u"versiones");
    return text;
}

// The floating button is created after the scrolled page because Qt stacks later children above
// earlier ones, and before the first refresh because that already shows or hides it.
RecetasPage::RecetasPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , notice(new QLabel)
    , list(new QWidget)
    , cards(new QVBoxLayout)
    , newRecipe(nullptr) {
    setObjectName(QStringLiteral("recetasPage"));
    setWindowTitle(QStringLiteral("Recetas"));
    notice->setObjectName(QStringLiteral("recipesNotice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setProperty("veltoRole", QStringLiteral("muted"));

    auto* content = new QWidget;
    content->setMaximumWidth(760);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(0);
    cards->setSpacing(8);
    column->addLayout(cards);
    // Room under the last card, so the floating button never hides it.
    column->addSpacing(72);
    column->addStretch(1);
    // The content takes nearly the whole width, with stretch 100 against 1 on each side, until it
    // reaches 760 pixels; beyond that the two side stretches share the rest and keep it centred.
    auto* centred = new QHBoxLayout(list);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addStretch(1);
    centred->addWidget(content, 100);
    centred->addStretch(1);

    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(notice, 1);
    stack->addWidget(list, 1);
    scrollPageOver(*this, page);

    newRecipe = new FloatingButton(QStringLiteral("add"), QStringLiteral("Nueva receta"), this);
    newRecipe->setObjectName(QStringLiteral("newRecipe"));
    connect(newRecipe, &QPushButton::clicked, this, [this] { emit editorRequested(std::nullopt); });

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void RecetasPage::refresh() {
    // Taking an item out of a layout leaves its widget alive and hands the item to the caller, so
    // both are disposed of here. The card goes through deleteLater because this can run while that
    // card is still handling its own click, and it is hidden at once so it doesn't linger over the
    // new ones.
    while (QLayoutItem* item = cards->takeAt(0)) {
        if (QWidget* card = item->widget()) {
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    const bool admin = isSignedInAdmin(store);
    // The old cards are already gone here, so turning the setting off leaves nothing stale behind
    // the notice.
    if (!store.settings().preparesProducts) {
        notice->setText(QStringLiteral("Activa “Este negocio prepara productos” en Operación."));
        notice->show();
        list->hide();
        newRecipe->hide();
        return;
    }
    const std::vector<CatalogItem> products = recipeProducts(store);
    notice->setText(QStringLiteral(
        "Clasifica artículos como producto terminado en el catálogo para poder crearles receta."));
    // Notice and list share the column with equal stretch and are shown in turn, so the visible
    // one gets the whole height.
    notice->setVisible(products.empty());
    list->setVisible(!products.empty());
    newRecipe->setVisible(admin);
    newRecipe->setEnabled(!products.empty());
    for (const CatalogItem& product : products) {
        auto* card = qobject_cast<ChoosableCard*>(productCard(store, product, admin));
        // The id is captured by value because the products vector ends with this call while the
        // card lives on.
        connect(card, &ChoosableCard::chosen, this, [this, id = product.id] { emit editorRequested(id); });
        cards->addWidget(card);
    }
}

} // namespace velto
