#pragma once

#include "domain/enums/money_currency.h"

#include <QWidget>
#include <map>
#include <vector>

class QLabel;

namespace velto {

// Pieces counted per denomination (a decimal value); a missing denomination counts 0.
using DenomCounts = std::map<double, int>;

// MXN: 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5; USD: 100, 50, 20, 10, 5, 1 (in that order).
const std::vector<double>& denominationsOf(MoneyCurrency currency);
// Sum of denomination × pieces over the currency's denominations (other keys ignored), to the cent.
double denomTotal(MoneyCurrency currency, const DenomCounts& counts);

// Rows per denomination with minus, count, plus and subtotal, then "Total contado". Holds no count of its
// own: the owner gives the counts and is told each press (count held within 0..999, reported even when
// unchanged).
class DenomPad : public QWidget {
    Q_OBJECT

public:
    static constexpr int mostPieces = 999;

    DenomPad(MoneyCurrency currency, QWidget* parent = nullptr);
    void setCounts(const DenomCounts& counts);

signals:
    void countChanged(double denomination, int count);

private:
    struct Row {
        double denomination;
        QLabel* count;
        QLabel* subtotal;
    };

    void addRow(double denomination, QWidget* rows);
    int piecesOf(double denomination) const;
    void press(double denomination, int step);

    MoneyCurrency currency;
    DenomCounts shown;
    std::vector<Row> rowsShown;
    QLabel* total;
};

} // namespace velto
