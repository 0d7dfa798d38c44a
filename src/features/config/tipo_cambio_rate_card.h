#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace velto {

// One dollar rate: "1 USD = <rate> MXN" over the store's label for it, with room for an action at the end.
class TipoCambioRateCard : public QFrame {
    Q_OBJECT

public:
    explicit TipoCambioRateCard(const QString& objectName, QWidget* parent = nullptr);

    void showRate(double rate, const QString& label);
    void addAction(QWidget* action);
    // The rate as the card titles it, with exactly four decimals.
    static QString rateTitle(double rate);

private:
    QLabel* title;
    QLabel* subtitle;
    QHBoxLayout* row;
};

} // namespace velto
