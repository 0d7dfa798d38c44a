#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

class QCheckBox;
class QLabel;
class QToolButton;

namespace velto {

// One row of the return sheet: the line's name, its price and what is left to return, the quantity
// between minus and plus, what the chosen quantity gives back and, for a line sold with serials, a check box
// for each serial still out.
class ReturnLine : public QWidget {
    Q_OBJECT

public:
    struct Serial {
        QString id;
        QString text;
    };

    // `listsSerials`: the line was sold with serials, even when none of them is left to tick.
    ReturnLine(const QString& title, const QString& subtitle, bool listsSerials,
               const std::vector<Serial>& serials, QWidget* parent = nullptr);

    void showChoice(double qty, const QStringList& chosenSerials, bool canLower, bool canRaise);
    // What the chosen quantity gives back; nothing shows while none is chosen.
    void showRefund(const QString& amount);
    QWidget* raiseButton() const;

signals:
    void lowerRequested();
    void raiseRequested();
    void serialToggled(const QString& serialId, bool chosen);

private:
    QWidget* stepper();
    void addSerials(const std::vector<Serial>& serials, QLayout& column);

    QToolButton* minus = nullptr;
    QLabel* qty = nullptr;
    QToolButton* plus = nullptr;
    QLabel* refund = nullptr;
    std::vector<std::pair<QString, QCheckBox*>> serialBoxes;
};

} // namespace velto
