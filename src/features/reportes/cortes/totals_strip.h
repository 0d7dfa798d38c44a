#pragma once

#include "domain/models/cash/cash_cut.h"

#include <QFrame>
#include <array>

class QLabel;

namespace velto {

// The four key totals of each currency of a cut: counted, calculated, difference and withdrawal.
class TotalsStrip : public QFrame {
    Q_OBJECT

public:
    explicit TotalsStrip(QWidget* parent = nullptr);

    void show(const CashCut& cut);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The values of one currency's line, in the order of the captions.
    using LineValues = std::array<QLabel*, 4>;

    LineValues addLine(const QString& label, const QString& namePrefix, int row);

    LineValues mxnValues{};
    LineValues usdValues{};
};

} // namespace velto
