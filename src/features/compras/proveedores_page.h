#pragma once

#include "domain/models/purchasing/supplier.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;

namespace velto {

class VeltoStore;

// The suppliers, searched by name, phone or RFC. Every user of the purchases section browses them; an
// administrator opens one to change it or adds one.
class ProveedoresPage : public QWidget {
    Q_OBJECT

public:
    // `embedded`: shown as a tab of the purchases hub.
    explicit ProveedoresPage(VeltoStore& store, bool embedded = false, QWidget* parent = nullptr);

    bool isEmbedded() const { return embedded; }

private:
    void refresh();
    QCoro::Task<> edit(std::optional<Supplier> existing);

    VeltoStore& store;
    bool embedded;
    QLineEdit* search;
    QListView* list;
    QStandardItemModel* rows;
    QLabel* empty;
    QPushButton* add;
};

} // namespace velto
