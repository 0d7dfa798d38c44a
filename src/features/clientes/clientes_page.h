#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace velto {

class CustomerCatalogList;
class CustomerListModel;
class FloatingButton;
class VeltoStore;

// The customers section: every customer of the business, prospects included, searched by name or
// phone, as a table on wide bodies and cards on narrow ones; "Nuevo cliente" and each customer's
// "Editar" open the editor. It only reads the store and follows its changes.
class ClientesPage : public QWidget {
    Q_OBJECT

public:
    explicit ClientesPage(VeltoStore& store, QWidget* parent = nullptr);

    CustomerCatalogList* list() const { return body; }
    CustomerListModel* listModel() const { return model; }

private:
    void refresh();
    void openEditor(const std::optional<QString>& customerId);

    VeltoStore& store;
    CustomerListModel* model;
    QLabel* title;
    QLineEdit* search;
    CustomerCatalogList* body;
    FloatingButton* addButton;
};

} // namespace velto
