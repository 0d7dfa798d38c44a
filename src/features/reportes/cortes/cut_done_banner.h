#pragma once

#include "domain/models/cash/cash_cut.h"

#include <QFrame>

class QLabel;

namespace velto {

// "Corte Y listo" after a saved cut, with "PDF" to share that cut; it stays until dismissed.
class CutDoneBanner : public QFrame {
    Q_OBJECT

public:
    explicit CutDoneBanner(QWidget* parent = nullptr);

    void announce(const CashCut& saved);

signals:
    void shareRequested(const CashCut& saved);

private:
    QLabel* text;
    CashCut cut;
};

} // namespace velto
