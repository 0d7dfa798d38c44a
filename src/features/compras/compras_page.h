#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QStandardItemModel;

namespace velto {

class VeltoStore;

// Every goods receipt, newest first; a receipt made against an order opens that order.
class ComprasPage : public QWidget {
    Q_OBJECT

public:
    // `embedded`: a tab of the purchases hub; it shows the same.
    explicit ComprasPage(VeltoStore& store, bool embedded = false, QWidget* parent = nullptr);

private:
    void refresh();

    VeltoStore& store;
    QListView* list;
    QStandardItemModel* rows;
    QLabel* empty;
};

} // namespace velto
