#pragma once

#include "domain/models/cash/cash_cut.h"
#include "features/reportes/cortes/shift_cut_takings.h"

#include <QFrame>
#include <array>
#include <optional>
#include <vector>

class QLabel;

namespace velto {

// The four key totals of each currency of a cut: counted, calculated, difference and withdrawal.
class TotalsStrip : public QFrame {
    Q_OBJECT

public:
    explicit TotalsStrip(QWidget* parent = nullptr);

    // A cut Z with the day's cuts Y's takings shows as its withdrawal what it took itself.
    void show(const CashCut& cut, const std::optional<ShiftCutTakings>& takings);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The values of one currency's line, in the order of the captions.
    using LineValues = std::array<QLabel*, 4>;

    LineValues addLine(const QString& label, const QString& namePrefix, int row);

    std::vector<QLabel*> withdrawalCaptions;
    LineValues mxnValues{};
    LineValues usdValues{};
};

} // namespace velto
