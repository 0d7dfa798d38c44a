#pragma once

#include "domain/models/purchasing/purchase_plan_line.h"
#include "domain/models/purchasing/supplier.h"

#include <QFrame>
#include <optional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;

namespace velto {

class ComprasChip;

// One line of the plan editor's working plan: thumbnail, name and stock, quantity with minus and plus,
// the supplier choice, "Crear proveedor", the unit cost and its currency. It only shows; the editor
// makes each asked change on its working plan and shows the line again in place, so the field being
// typed in keeps its focus, text and cursor.
class PlanLineCard : public QFrame {
    Q_OBJECT

public:
    PlanLineCard(const PurchasePlanLine& line, bool readOnly, QWidget* parent = nullptr);

    // `available` is the article's stock now, not the one the line was made with: infinite reads "Sin
    // límite"; none (the article is gone) shows no stock.
    void display(const PurchasePlanLine& line, const std::vector<Supplier>& activeSuppliers,
                 std::optional<double> available);

    const QString& lineId() const { return id; }
    bool isReadOnly() const { return readOnly; }
    QComboBox* supplierChoice() const { return suppliers; }
    QLineEdit* costInput() const { return cost; }
    QComboBox* currencyChoice() const { return currencies; }

signals:
    void removeRequested(const QString& lineId);
    void quantityStepped(const QString& lineId, int step);
    void costTyped(const QString& lineId, const QString& text);
    void currencyChosen(const QString& lineId, MoneyCurrency currency);
    void supplierChosen(const QString& lineId, const std::optional<QString>& supplierId);
    void createSupplierRequested(const QString& lineId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSuppliers(const PurchasePlanLine& line, const std::vector<Supplier>& activeSuppliers);
    void showCost(const PurchasePlanLine& line);

    QString id;
    bool readOnly;
    QLabel* name;
    QLabel* stock;
    QLabel* quantity;
    ComprasChip* suggested;
    QLabel* subtotal;
    QComboBox* suppliers;
    QLineEdit* cost;
    QComboBox* currencies;
    QBoxLayout* costRow;
};

} // namespace velto
