#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/supplier.h"
#include "widgets/responsive_dialog.h"

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace velto {

class VeltoStore;

// "Entrada": goods that arrive without an order. The user picks a product and, if wished, a registered
// supplier or a free supplier name, the purchase unit, the quantity and the unit cost; a preview shows
// the conversion into the inventory unit. "Guardar" is offered with a product and a quantity above 0,
// and refuses a negative cost.
class PurchaseEntryDialog : public ResponsiveDialog {
    Q_OBJECT

public:
    PurchaseEntryDialog(QWidget* parent, VeltoStore& store);

    const std::optional<CatalogItem>& product() const { return chosenProduct; }
    const std::optional<Supplier>& supplier() const { return chosenSupplier; }
    const QString& purchaseUnit() const { return unit; }
    double quantity() const;
    double cost() const;
    QString freeSupplierName() const;
    // The conversion preview; none without a product or a quantity.
    std::optional<QString> previewText() const;
    QStringList unitChoices() const;
    bool wasSaved() const { return saved; }

    void pickProduct(const CatalogItem& item);
    void pickSupplier(const Supplier& supplier);
    void chooseUnit(const QString& code);
    QLineEdit* supplierSearch() const { return supplierField; }
    QLineEdit* freeNameInput() const { return freeName; }
    QLineEdit* productSearch() const { return productField; }
    QLineEdit* quantityInput() const { return quantityField; }
    QLineEdit* costInput() const { return costField; }
    QComboBox* unitChoice() const { return units; }
    QPushButton* saveButton() const { return saving; }

private:
    void applyOffer();
    void refresh();
    void suggestSuppliers(const QString& query);
    void suggestProducts(const QString& query);
    void trySave();
    QString unitLabel(const QString& code) const;

    VeltoStore& store;
    std::vector<CatalogItem> products;
    std::optional<CatalogItem> chosenProduct;
    std::optional<Supplier> chosenSupplier;
    QString unit = QStringLiteral("pza");
    bool saved = false;
    QLineEdit* supplierField;
    QStandardItemModel* supplierRows;
    QLineEdit* freeName;
    QLineEdit* productField;
    QStandardItemModel* productRows;
    QWidget* unitBox;
    QComboBox* units;
    QLabel* unitHelp;
    QLabel* quantityCaption;
    QLineEdit* quantityField;
    QLabel* costCaption;
    QLineEdit* costField;
    QLabel* preview;
    QPushButton* saving;
};

// Shows the dialog and writes the receipt it describes; "No hay productos" without an active product.
QCoro::Task<> openPurchaseEntry(QWidget& from, VeltoStore& store);

} // namespace velto
