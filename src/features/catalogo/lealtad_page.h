#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace velto {

class ToggleSwitch;
class VeltoStore;

// "Lealtad": whether customers earn points and how many pesos of a sale earn one, which an
// administrator sets and saves, and the customers with the most points. The switch and the field start
// from the store's settings when the screen opens; nothing is stored before "Guardar".
class LealtadPage : public QWidget {
    Q_OBJECT

public:
    explicit LealtadPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    QFrame* buildProgrammeCard(QWidget* parent);
    QFrame* buildPesosCard(QWidget* parent);
    void refresh();
    void showProgrammeLine();
    void save();

    VeltoStore& store;
    ToggleSwitch* enabled = nullptr;
    QLabel* programmeLine = nullptr;
    QFrame* pesosCard = nullptr;
    QLineEdit* pesos = nullptr;
    QPushButton* saveButton = nullptr;
    QVBoxLayout* customerCards = nullptr;
};

} // namespace velto
