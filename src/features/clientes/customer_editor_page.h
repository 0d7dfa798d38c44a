#pragma once

#include "features/clientes/customer_form.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace velto {

class IconButton;
class ToggleSwitch;
class VeltoStore;

// The form that creates a customer or edits every field a person types, in cards: general data,
// internal notes, address, fiscal data and contact preferences. It reads the stored customer once;
// "Guardar" writes one complete record and closes the page. Left with typed input, the page is kept and
// shows again as it was left when the same customer (or a new one) is opened; when the customer it
// edits is gone from the store, the page closes and says so.
class CustomerEditorPage : public QWidget {
    Q_OBJECT

public:
    CustomerEditorPage(VeltoStore& store, std::optional<QString> customerId, QWidget* parent = nullptr);

    // "Nuevo cliente" without an id, "Cliente" with one, even one no longer stored.
    QString title() const;
    // The title bar's "Guardar".
    QPushButton* saveButton() const { return saving; }
    const std::optional<DateTime>& birthday() const { return form.birthday; }
    const QString& taxRegime() const { return form.taxRegime; }
    const QString& cfdiUse() const { return form.cfdiUse; }

    void save();
    QCoro::Task<> pickBirthday();

signals:
    void saved();

private:
    QWidget* buildCards();
    QWidget* generalCard(QWidget* parent);
    QWidget* notesCard(QWidget* parent);
    QWidget* addressCard(QWidget* parent);
    QWidget* fiscalCard(QWidget* parent);
    QWidget* communicationCard(QWidget* parent);
    QLineEdit* textField(const QString& objectName, const QString& text, QWidget* parent);
    ToggleSwitch* switchRow(const QString& label, const QString& objectName, bool on,
                            bool CustomerForm::*flag, QVBoxLayout& column, QWidget* parent);
    void showBirthday();
    CustomerForm typedForm() const;

    VeltoStore& store;
    std::optional<QString> customerId;
    // The codes, channel, birthday and switches as chosen; the texts live in their fields.
    CustomerForm form;
    QLineEdit* name = nullptr;
    QLineEdit* phone = nullptr;
    QLineEdit* email = nullptr;
    QPlainTextEdit* notes = nullptr;
    QLineEdit* address1 = nullptr;
    QLineEdit* address2 = nullptr;
    QLineEdit* colony = nullptr;
    QLineEdit* city = nullptr;
    QLineEdit* state = nullptr;
    QLineEdit* country = nullptr;
    QLineEdit* rfc = nullptr;
    QLineEdit* legal = nullptr;
    QLineEdit* zip = nullptr;
    QLabel* birthdayText = nullptr;
    IconButton* clearBirthday = nullptr;
    QPushButton* saving = nullptr;
};

// Pushes the editor for the customer (none: a new one) over the window `context` lies in; the page, or
// nullptr when there is no navigator.
CustomerEditorPage* showCustomerEditor(QWidget& context, VeltoStore& store,
                                       const std::optional<QString>& customerId = std::nullopt);

} // namespace velto
