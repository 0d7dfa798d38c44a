#pragma once

#include "core/date_time.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace velto {

class VeltoStore;
struct CatalogItem;
struct Recipe;

// The products a batch can be prepared of: tracked products classed as finished goods that have a
// recipe in force, of every business kind, in catalogue order.
std::vector<CatalogItem> batchProducts(const VeltoStore& store);
// The serials typed for the finished units: split at line breaks, commas and semicolons, trimmed,
// empty pieces dropped.
QStringList typedSerials(const QString& text);

// Records one production batch: the product by its recipe, planned and obtained quantities, where it
// enters, and its lot or serials, with a preview of ingredients, capacity and cost.
class PrepareBatchPage : public QWidget {
    Q_OBJECT

public:
    explicit PrepareBatchPage(VeltoStore& store, QWidget* parent = nullptr);

    void chooseProduct(const QString& productId);
    void chooseWarehouse(const QString& warehouseId);
    QCoro::Task<> submit();

private:
    // The first show: the store's default place becomes the destination.
    void settlePlace();
    const Recipe* shownRecipe() const;
    void refresh();
    void refreshChoices();
    void refreshPreview(const Recipe* recipe);
    void pickExpiry();

    VeltoStore& store;
    std::optional<QString> productId;
    std::optional<QString> recipeId;
    std::optional<QString> warehouseId;
    std::optional<QString> locationId;
    std::optional<DateTime> expiry;
    bool busy = false;
    std::vector<QString> productIds;
    std::vector<QString> warehouseIds;
    std::vector<QString> locationIds;

    QLabel* offNotice;
    QWidget* form;
    QComboBox* products;
    QLabel* recipeLine;
    QLabel* capacity;
    QComboBox* warehouses;
    QComboBox* locations;
    QLineEdit* planned;
    QLineEdit* actual;
    QWidget* lotBox;
    QLineEdit* lotCode;
    QPushButton* expiryButton;
    QWidget* serialBox;
    QPlainTextEdit* serials;
    QLabel* serialCaption;
    QLabel* ingredientsHeading;
    QVBoxLayout* ingredientRows;
    QLabel* costLine;
    QPushButton* registerButton;
};

} // namespace velto
