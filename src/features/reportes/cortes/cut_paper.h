#pragma once

#include "domain/models/cash/cash_cut.h"
#include "domain/models/cash/cash_move.h"
#include "features/caja/efectivo/efectivo_sheet.h"
#include "features/reportes/cortes/cash_fields.h"

#include <QFrame>
#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;

namespace velto {

class CashMoveList;
class CurrencyBlock;
class TotalsStrip;
class VeltoStore;

// What the sheet shows besides the cut: whether it is the live one, its moves, and the counting state.
struct CutPaperView {
    bool live = true;
    std::vector<CashMove> moves; // live only
    bool byNoteMxn = false;
    bool byNoteUsd = false;
    const DenomCounts* countsMxn = nullptr;
    const DenomCounts* countsUsd = nullptr;
};

// The on-screen paper of a cash cut: its header, the totals of each currency, the moves of the live cut,
// one breakdown block per currency with the typing fields, the notes and the footnote. Its widgets live
// as long as it does and are updated in place.
class CutPaper : public QFrame {
    Q_OBJECT

public:
    static constexpr int sideBySideFrom = 760;

    // Lays out the screen's fields; they stay the screen's.
    CutPaper(const CashFields& mxn, const CashFields& usd, QLineEdit* notes, QWidget* parent = nullptr);

    void show(const VeltoStore& store, const CashCut& cut, const CutPaperView& view);

    CurrencyBlock& mxnBlock() const { return *pesos; }
    CurrencyBlock& usdBlock() const { return *dollars; }

signals:
    void deleteMoveRequested(const QString& moveId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Side by side from 760 px of window width, stacked below.
    void arrangeBlocks();
    // The notes are asked for while the live count differs from what should be there and none is typed:
    // a cut Y or Z is not closed without them.
    void showNoteNeed();

    QLabel* business;
    QLabel* title;
    QLabel* caption;
    QLabel* cashier;
    QLabel* made;
    QLabel* period;
    QLabel* rates;
    QLabel* noFundHint;
    TotalsStrip* totals;
    CashMoveList* moves;
    QBoxLayout* blocks;
    CurrencyBlock* pesos;
    CurrencyBlock* dollars;
    QLineEdit* notesField;
    QLabel* noteNeeded;
    QLabel* pastNotes;
    bool differs = false;
};

} // namespace velto
