#pragma once

#include "data/cash/cash_count.h"
#include "domain/enums/cash_enums.h"
#include "domain/enums/money_currency.h"
#include "domain/models/cash/cash_cut.h"
#include "features/caja/efectivo/efectivo_sheet.h"
#include "features/reportes/cortes/cash_fields.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;

namespace velto {

class CutActions;
class CutDoneBanner;
class CutPaper;
class PastCutList;
class ShiftStatus;
class VeltoStore;

// "Corte de caja": this computer's cash shift, its moves, the drawer counted in pesos and dollars, the
// live cut and the X, Y and Z cuts, the newest saved cuts, and the cut on display printed or shared.
class CortesPage : public QWidget {
    Q_OBJECT

public:
    explicit CortesPage(VeltoStore& store, QWidget* parent = nullptr);

    // The selected past cut, else the live X cut of the typed amounts.
    CashCut shownCut() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What the screen keeps of one currency: its three fields, the count-by-note switch and the count.
    struct CurrencyState {
        CashFields fields;
        bool byNote = false;
        DenomCounts counts;
        TypedFigures typed;
    };

    QWidget* buildColumn();
    CashFields makeFields(MoneyCurrency currency);
    CurrencyState& stateOf(MoneyCurrency currency);
    CashCount typedCount() const;
    CashCut liveCut(CashCutType type) const;
    void placeAppBarActions();

    // Edits within one turn of the event loop refresh once.
    void scheduleRefresh();
    void refresh();

    void seedFrom(const CashCut& cut);
    // The figures the user has not typed follow the live cut's drawer; whether a figure changed.
    bool followDrawer(const CashCut& live);
    void seedFromStore();
    void seedAfterFirstFrame();
    void syncLeave(MoneyCurrency currency, CashField source);
    void countDenomination(MoneyCurrency currency, double denomination, int count);
    void switchByNote(MoneyCurrency currency, bool on);
    void selectPastCut(const CashCut& cut);
    void backToLive();

    QCoro::Task<> openShift();
    QCoro::Task<> recordMove(CashMoveKind kind);
    QCoro::Task<> runCut(CashCutType type);
    // Asks for the day's count in the "Cerrar el día" dialog and runs the cut Z; none when not run.
    QCoro::Task<std::optional<CashCut>> closeDay();
    void deleteMove(const QString& moveId);
    void print(const CashCut& cut);
    void share(const CashCut& cut);

    VeltoStore& store;
    CurrencyState mxn;
    CurrencyState usd;
    QLineEdit* notes = nullptr;
    std::optional<CashCut> selected;
    bool seeded = false;
    bool seedQueued = false;
    bool syncing = false;
    bool refreshQueued = false;

    QWidget* appBarActions = nullptr;
    CutDoneBanner* doneBanner = nullptr;
    ShiftStatus* shiftStatus = nullptr;
    CutActions* actions = nullptr;
    QPushButton* backButton = nullptr;
    CutPaper* paper = nullptr;
    PastCutList* pastCuts = nullptr;
};

} // namespace velto
