#pragma once

#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace velto {

class VeltoStore;

// The units of measure the business knows, the built-in ones and its own; an administrator adds a unit
// or renames one by its code.
class BusinessUnitsPage : public QWidget {
    Q_OBJECT

public:
    explicit BusinessUnitsPage(VeltoStore& store, QWidget* parent = nullptr);

    void saveUnit();

private:
    void refresh();

    VeltoStore& store;
    QVBoxLayout* rows;
    QWidget* addSection;
    QLineEdit* code;
    QLineEdit* name;
};

} // namespace velto
