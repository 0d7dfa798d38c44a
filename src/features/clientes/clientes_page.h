#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace velto {

class CustomerCatalogList;
class CustomerListModel;
class FloatingButton;
class VeltoStore;

// The customers section: every customer of the business, prospects included, searched by name or
// phone, as a table on wide bodies and cards on narrow ones; "Nuevo cliente" and each customer's
// "Editar" open the editor, a tap on a customer the customer's own page. It only reads the store and
// follows its changes.
class ClientesPage : public QWidget {
    Q_OBJECT

public:
    // Opens a customer's own page over the window `context` lies in.
    using CustomerOpener = std::function<void(QWidget& context, const QString& customerId)>;

    // Without an opener a tap opens the editor, as "Editar" does.
    explicit ClientesPage(VeltoStore& store, CustomerOpener openCustomer = {}, QWidget* parent = nullptr);

    CustomerCatalogList* list() const { return body; }
    CustomerListModel* listModel() const { return model; }

private:
    void refresh();
    void openEditor(const std::optional<QString>& customerId);

    VeltoStore& store;
    CustomerOpener openCustomer;
    CustomerListModel* model;
    QLabel* title;
    QLineEdit* search;
    CustomerCatalogList* body;
    FloatingButton* addButton;
};

} // namespace velto
