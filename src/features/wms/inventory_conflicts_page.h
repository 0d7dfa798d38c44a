#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velto {

class VeltoStore;

// The administrator's review of the stock changes from other devices that disagreed with the local
// stock: the open ones as cards with their decisions, then the latest resolved ones.
class InventoryConflictsPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int shownResolved = 20;
    explicit InventoryConflictsPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    void refresh();

    VeltoStore& store;
    QLabel* adminsOnly;
    QWidget* review;
    QLabel* openHeading;
    QLabel* noneOpen;
    QVBoxLayout* openCards;
    QLabel* resolvedHeading;
    QVBoxLayout* resolvedRows;
};

} // namespace velto
