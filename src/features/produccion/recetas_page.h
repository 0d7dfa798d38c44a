#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto {

class FloatingButton;
class VeltoStore;
struct CatalogItem;

// The finished products that may have a recipe: active products that track stock, classed as
// finished goods, in catalogue order.
std::vector<CatalogItem> recipeProducts(const VeltoStore& store);
// The second line of a product's card: its recipe in force with yield and costs, or that it has none.
QString recipeSummary(const VeltoStore& store, const CatalogItem& product);

// The finished products with the state of their recipes; an administrator opens the recipe editor
// from a card or for a new recipe.
class RecetasPage : public QWidget {
    Q_OBJECT

public:
    explicit RecetasPage(VeltoStore& store, QWidget* parent = nullptr);

signals:
    // The editor for that product's recipe, or for a new one without a product.
    void editorRequested(const std::optional<QString>& productId);

private:
    void refresh();

    VeltoStore& store;
    QLabel* notice;
    QWidget* list;
    QVBoxLayout* cards;
    FloatingButton* newRecipe;
};

} // namespace velto
