#pragma once

#include "domain/enums/money_currency.h"
#include "domain/models/cash/cash_cut.h"
#include "features/caja/efectivo/efectivo_sheet.h"
#include "features/reportes/cortes/cash_fields.h"

#include <QWidget>
#include <optional>
#include <vector>

class QAbstractButton;
class QGridLayout;
class QLabel;

namespace velto {

// How a currency block shows a side: of the live cut with the typing fields, or of a saved one.
struct CurrencyBlockView {
    // A cut made with a shift, whose opening is the shift's float.
    bool ofShift = false;
    double purchasesTotal = 0;
    bool live = true;
    bool byNote = false;
    const DenomCounts* counts = nullptr;
    // What the day's cuts Y took of the currency, for a cut Z: shown under the calculated amount with
    // what should be left in the drawer, and told apart from what the Z takes itself.
    std::optional<double> takenByShiftCuts;
};

// The breakdown of one currency of a cut: sales, the drawer's sum to the calculated amount, and the rows
// where the cashier types what was counted, what is withdrawn and what is left.
class CurrencyBlock : public QWidget {
    Q_OBJECT

public:
    // Lays out the screen's fields of the currency; the peso block alone has the purchases row.
    CurrencyBlock(MoneyCurrency currency, const CashFields& fields, QWidget* parent = nullptr);

    // A past cut shows its own counted, withdrawal and leftover instead of the fields.
    void show(const CashSide& side, const CurrencyBlockView& view);
    // The pad takes a changed count at once, so a quick second press counts from it.
    void showCounts(const DenomCounts& counts);
    // Where the count is typed as one amount only, the block offers no counting by note.
    void offerCountByNote(bool offered);

signals:
    void byNoteSwitched(bool on);
    void denominationChanged(double denomination, int count);

private:
    QLabel* valueRow(const QString& label, const QString& name, bool bold);
    void divider();
    // A row whose value is the field while live and the cut's own amount in plain text otherwise.
    QLabel* editRow(const QString& label, QLineEdit* field, const QString& name);
    void spanning(QWidget* widget);
    void showTakenByShiftCuts(std::optional<double> taken, double calculated);

    MoneyCurrency currency;
    CashFields fields;
    QGridLayout* grid = nullptr;
    int nextRow = 0;
    QLabel* tickets = nullptr;
    QLabel* sales = nullptr;
    QLabel* transfer = nullptr;
    QLabel* clip = nullptr;
    QLabel* openingFloat = nullptr;
    QLabel* fundCaption = nullptr;
    QLabel* cashSales = nullptr;
    QLabel* cashIn = nullptr;
    QLabel* cashOut = nullptr;
    QLabel* purchases = nullptr;
    QLabel* netMovement = nullptr;
    QLabel* calculated = nullptr;
    std::vector<QWidget*> takenRows;
    QLabel* taken = nullptr;
    QLabel* inDrawer = nullptr;
    bool byNoteOffered = true;
    QWidget* switchRow = nullptr;
    QAbstractButton* byNoteSwitch = nullptr;
    DenomPad* pad = nullptr;
    QLabel* countedLabel = nullptr;
    QLabel* countedText = nullptr;
    QLabel* differenceLabel = nullptr;
    QLabel* difference = nullptr;
    QLabel* withdrawalLabel = nullptr;
    QLabel* withdrawalText = nullptr;
    QLabel* leaveText = nullptr;
};

} // namespace velto
