#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/supplier.h"
#include "domain/purchases/purchase_units.h"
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
// supplier or a free supplier name, the purchase unit, the quantity and the unit cost, and for an article
// tracked by lot or serial its lot or its serials; a preview shows the conversion into the inventory
// unit. "Guardar" is offered with a product and a quantity above 0 and books the receipt; a refused one
// (a negative cost, a missing lot or serial) keeps the dialog and what was typed.
class ArrivalTrackingFields;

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
    // Once the receipt is saved, what it brought, in the inventory unit: "2 Caja × 12 Pieza = 24 Pieza".
    const std::optional<QString>& summary() const { return savedSummary; }

    void pickProduct(const CatalogItem& item);
    void pickSupplier(const Supplier& supplier);
    void chooseUnit(const QString& code);
    QLineEdit* supplierSearch() const { return supplierField; }
    QLineEdit* freeNameInput() const { return freeName; }
    QLineEdit* productSearch() const { return productField; }
    QLineEdit* quantityInput() const { return quantityField; }
    QLineEdit* costInput() const { return costField; }
    QComboBox* unitChoice() const { return units; }
    ArrivalTrackingFields* arrivalFields() const { return tracking; }
    QPushButton* saveButton() const { return saving; }

private:
    void applyOffer();
    // The purchase as typed, in the inventory unit; raises the failure to convert it.
    PurchaseUnitResolution resolved() const;
    // The receipt line as typed; when the units do not convert, one bought in the inventory unit.
    PurchaseLine linePreview() const;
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
    std::optional<QString> savedSummary;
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
    ArrivalTrackingFields* tracking;
    QLabel* preview;
    QPushButton* saving;
};

// Shows the dialog, which writes the receipt it describes; "No hay productos" without an active product.
QCoro::Task<> openPurchaseEntry(QWidget& from, VeltoStore& store);

} // namespace velto
