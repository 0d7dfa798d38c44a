#pragma once

#include "features/compras/supplier_form.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velto {

class VeltoStore;

// The full page that creates a supplier or edits one, in four cards. It reads the stored supplier once;
// "Guardar" writes the record and closes the page, or shows the store's refusal and stays open. Left with
// typed input, the page is kept and shows again as it was left when the same supplier (or a new one) is
// opened.
class SupplierEditorPage : public QWidget {
    Q_OBJECT

public:
    SupplierEditorPage(VeltoStore& store, std::optional<QString> supplierId, QWidget* parent = nullptr);

    // "Nuevo proveedor" without an id, "Proveedor" with one.
    QString title() const;
    // The title bar's "Guardar".
    QPushButton* saveButton() const { return saving; }
    const SupplierForm& chosen() const { return form; }

    void save();

signals:
    // The store kept the supplier; the page closes.
    void saved(const Supplier& supplier);

private:
    QWidget* buildCards();
    QWidget* generalCard(QWidget* parent);
    QWidget* addressCard(QWidget* parent);
    QWidget* billingCard(QWidget* parent);
    QWidget* notesCard(QWidget* parent);
    QLineEdit* textField(const QString& objectName, const QString& text, QWidget* parent);
    SupplierForm typedForm() const;

    VeltoStore& store;
    std::optional<QString> supplierId;
    // The regime and switch as chosen; the texts live in their fields.
    SupplierForm form;
    QLineEdit* name = nullptr;
    QLineEdit* contact = nullptr;
    QLineEdit* phone = nullptr;
    QLineEdit* email = nullptr;
    QLineEdit* website = nullptr;
    QLineEdit* address1 = nullptr;
    QLineEdit* address2 = nullptr;
    QLineEdit* neighborhood = nullptr;
    QLineEdit* city = nullptr;
    QLineEdit* state = nullptr;
    QLineEdit* country = nullptr;
    QLineEdit* rfc = nullptr;
    QLineEdit* legalName = nullptr;
    QLineEdit* zip = nullptr;
    QLineEdit* paymentTerms = nullptr;
    QPlainTextEdit* notes = nullptr;
    QPushButton* saving = nullptr;
};

// Pushes the editor for the supplier (none: a new one) over the window `from` lies in, and completes
// with the supplier the store kept, or none when the page was left without saving.
QCoro::Task<std::optional<Supplier>> showSupplierEditor(QWidget& from, VeltoStore& store,
                                                        std::optional<Supplier> supplier = std::nullopt);

} // namespace velto
