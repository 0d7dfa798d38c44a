/*
 * Runs the dialog that closes the day and shows the resulting cut Z while the user types.
 * closeDayStart turns the drawer's count into the starting input, askCloseDay shows it and returns
 * what was typed, and closeDayCount converts that into the count to save; nothing is saved here.
 * Throughout, the count includes what the day's cuts Y took out, while a typed withdrawal is only
 * what the Z takes now. Inside the sheet, edits and store changes both end in refresh, which
 * updates the untyped fields first and then redraws everything from them.
 */
#include "features/reportes/cortes/close_day_dialog.h"

#include "core/count_text.h"
#include "core/format.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"
#include "features/caja/efectivo/cash_amount_field.h"
#include "features/reportes/cortes/cash_fields.h"
#include "features/reportes/cortes/currency_block.h"
#include "features/reportes/cortes/cut_labels.h"
#include "features/reportes/cortes/cut_note_need.h"
#include "features/reportes/cortes/cut_texts.h"
#include "features/reportes/cortes/shift_cut_takings.h"
#include "features/reportes/cortes/totals_strip.h"
#include "widgets/responsive_dialog.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace velto {

namespace {

// From this window width the two currencies stand side by side in the dialog.
constexpr int closeDaySideBySideFrom = 1000;
// Narrower than the window width that selects the side-by-side layout, so the wide sheet fits in
// it.
constexpr int closeDayWideWidth = 900;
constexpr int closeDayNarrowWidth = 520;

// What the day's cuts Y took out, in each currency, for the cut Z that would close the day now.
ShiftCutTakings dayTakings(const VeltoStore& store) {
    // Drafted without a count because only the period of the cut, from and to, is used.
    const CashCut day = store.draftCut(CashCutType::z);
    return shiftCutTakingsWithin(store, day.from, day.to);
}

// The count a cut Z is saved with: its withdrawal holds what the day's cuts Y took and what the Z takes.
CashCount withTakings(const ShiftCutTakings& taken, const CashCount& typed) {
    // The count passes unchanged because it already includes the takings; only the withdrawals
    // grow. If the cuts Y took 200 and 500 is typed, the saved withdrawal is 700.
    return {.counted = typed.counted,
            .countedUsd = typed.countedUsd,
            .withdrawal = roundMoney(typed.withdrawal + taken.mxn),
            .withdrawalUsd = roundMoney(typed.withdrawalUsd + taken.usd)};
}

// One currency of the dialog: its fields and which of them the user typed.
struct DayCurrency {
    MoneyCurrency currency;
    CashFields fields;
    TypedFigures typed;
};

// The live cut Z of what is typed in the dialog, redrawn on every edit and every change of the store.
class CloseDaySheet : public QWidget {
public:
    CloseDaySheet(const VeltoStore& store, const CloseDayInput& start, const QString& refusal, bool wide)
        : store(store)
        , pesosDay(
              dayCurrency(MoneyCurrency::mxn, start.count.counted, start.count.withdrawal, start.typedPesos))
        , dollarsDay(dayCurrency(MoneyCurrency::usd, start.count.countedUsd, start.count.withdrawalUsd,
                                 start.typedDollars))
        , cover(cutLabel(QString(), 13, 400, this))
        , totals(new TotalsStrip(this))
        , pesos(new CurrencyBlock(MoneyCurrency::mxn, pesosDay.fields, this))
        , dollars(new CurrencyBlock(MoneyCurrency::usd, dollarsDay.fields, this))
        , floatHint(cutLabel(QString(), 12, 400, this))
        , notes(new QLineEdit(start.notes, this))
        , noteNeeded(noteNeededLine(this)) {
        setObjectName(QStringLiteral("closeDaySheet"));
        cover->setObjectName(QStringLiteral("closeDayText"));
        cover->setWordWrap(true);
        QLabel* failed = cutLabel(refusal, 13, 600, this);
        failed->setObjectName(QStringLiteral("closeDayRefusal"));
        failed->setProperty("veltoRole", QStringLiteral("error"));
        failed->setWordWrap(true);
        failed->setVisible(!refusal.isEmpty());
        notes->setObjectName(QStringLiteral("closeDayNotesField"));
        noteNeeded->setObjectName(QStringLiteral("closeDayNoteNeeded"));
        floatHint->setObjectName(QStringLiteral("closeDayFloatHint"));
        floatHint->setProperty("veltoRole", QStringLiteral("chip"));
        floatHint->setWordWrap(true);
        floatHint->setMargin(12);
        for (CurrencyBlock* block : {pesos, dollars})
            block->offerCountByNote(false);

        auto* blocks = new QBoxLayout(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
        blocks->setSpacing(wide ? 24 : 16);
        blocks->addWidget(pesos, 1, Qt::AlignTop);
        blocks->addWidget(dollars, 1, Qt::AlignTop);
        auto* column = new QVBoxLayout(this);
        // Room for the scroll bar beside the amounts.
        column->setContentsMargins(0, 0, 12, 0);
        column->setSpacing(10);
        column->addWidget(failed);
        column->addWidget(cover);
        column->addWidget(totals);
        column->addWidget(floatHint);
        // The notes stand by the totals, where a difference shows first.
        column->addWidget(notes);
        column->addWidget(noteNeeded);
        column->addLayout(blocks);
        reserveDialogWidth(*column, wide ? closeDayWideWidth : closeDayNarrowWidth);

        // Connected only now, when the fields already hold their starting texts, so filling them
        // did not register as typing. The lambdas keep pointers to the two members, which live as
        // long as the sheet.
        for (DayCurrency* day : {&pesosDay, &dollarsDay}) {
            const auto follow = [this, day](QLineEdit* field, CashField which) {
                connect(field, &QLineEdit::textChanged, this, [this, day, which] { takeEdit(*day, which); });
            };
            follow(day->fields.counted, CashField::counted);
            follow(day->fields.withdrawal, CashField::withdrawal);
            follow(day->fields.leave, CashField::leave);
        }
        connect(notes, &QLineEdit::textChanged, this, &CloseDaySheet::refresh);
        connect(&store, &VeltoStore::changed, this, &CloseDaySheet::refresh);
        refresh();
    }

    // The leave is not returned, as it follows from the count, the takings and the withdrawal. The
    // withdrawal here is still without the cuts Y's takings.
    CloseDayInput typed() const {
        return {.count = {.counted = readCashAmount(pesosDay.fields.counted->text()),
                          .countedUsd = readCashAmount(dollarsDay.fields.counted->text()),
                          .withdrawal = readCashAmount(pesosDay.fields.withdrawal->text()),
                          .withdrawalUsd = readCashAmount(dollarsDay.fields.withdrawal->text())},
                .typedPesos = pesosDay.typed,
                .typedDollars = dollarsDay.typed,
                .notes = notes->text()};
    }

    QLineEdit* firstField() const { return pesosDay.fields.counted; }

private:
    // The leave is what stays of the count once the cuts Y's takings and the Z's are out.
    DayCurrency dayCurrency(MoneyCurrency currency, double counted, double withdrawal,
                            const TypedFigures& typed) {
        const auto field = [this](double amount) {
            auto* made = new QLineEdit(cashFieldText(amount), this);
            acceptCashAmountsOnly(*made);
            return made;
        };
        const double taken = dayTakings(store).of(currency);
        // With 1000 counted, 200 already taken and a withdrawal of 500, the leave starts at 300.
        return {.currency = currency,
                .fields = {field(counted), field(withdrawal), field(counted - taken - withdrawal)},
                .typed = typed};
    }

    // Handles a user's edit in one currency: the typed flags and the dependent field are settled
    // first, then the whole sheet is redrawn.
    void takeEdit(DayCurrency& day, CashField edited) {
        // Writing the dependent field fires its own textChanged and lands here again. Without this
        // guard, a withdrawal computed from a kept leave would pass for a typed one and reset
        // typed.leave.
        if (syncing)
            return;
        syncing = true;
        takeTypedField(day.fields, day.typed, edited, dayTakings(store).of(day.currency));
        syncing = false;
        refresh();
    }

    // A count nobody typed follows the drawer as the cut screen counts it, with the cuts Y's takings.
    void followTheDrawer(const ShiftCutTakings& taken) {
        const CashCut drawer = store.draftCut(CashCutType::x);
        // The same guard as for edits: otherwise a count filled in from the drawer would be marked
        // as typed and stop following it.
        syncing = true;
        for (const DayCurrency* day : {&pesosDay, &dollarsDay}) {
            const double takenBefore = taken.of(day->currency);
            // If the drawer should hold 800 and the cuts Y took 200, an untyped count becomes
            // 1000; with a withdrawal of 0 the leave is then 800, what is physically there.
            followDrawer(day->fields, day->typed, drawer.side(day->currency).calculated + takenBefore,
                         takenBefore);
        }
        syncing = false;
    }

    // Order matters: the drawer may rewrite the count and the leave or withdrawal, so the fields
    // are read only afterwards. The cut is then drafted from those figures, and the texts, totals
    // and blocks all show that one draft.
    void refresh() {
        const ShiftCutTakings taken = dayTakings(store);
        followTheDrawer(taken);
        const CloseDayInput input = typed();
        // The draft gets the same converted count that closeDayCount produces, so the figures on
        // screen match what that count gives for the same takings.
        const CashCut cut = store.draftCut(CashCutType::z, withTakings(taken, input.count));
        cover->setText(QStringLiteral("Z cubre %1 → ahora.\n%2 · %3 / %4\n\n"
                                      "El siguiente día arranca con lo que quede en caja.")
                           .arg(formatDateTime(cut.from), countText(cut.ticketCount, u"ticket", u"tickets"),
                                money().format(cut.mxn.salesTotal), moneyUsd().format(cut.usd.salesTotal)));
        const std::optional<ShiftCutTakings> takings = shiftCutTakingsOf(store, cut);
        totals->show(cut, takings);
        for (const auto& [block, currency] :
             {std::pair{pesos, MoneyCurrency::mxn}, std::pair{dollars, MoneyCurrency::usd}}) {
            // When the cut has no takings by cuts Y to report, the block receives nullopt instead
            // of a zero amount.
            block->show(cut.side(currency),
                        {.ofShift = cut.cashSessionId.has_value(),
                         .purchasesTotal = cut.purchasesTotal,
                         .takenByShiftCuts = takings ? std::optional(takings->of(currency)) : std::nullopt});
        }
        showNoteNeed(*notes, *noteNeeded, cut.hasDifference());
        showFloatHint(cut);
    }

    // A surplus that change put in at a shift's opening explains: the day never had it as a fund.
    void showFloatHint(const CashCut& cut) {
        QStringList unrecorded;
        for (const MoneyCurrency currency : {MoneyCurrency::mxn, MoneyCurrency::usd}) {
            const double beyond = store.shiftFloatsBeyondDay(currency);
            const double difference = cut.side(currency).difference;
            // Both conditions are needed, an unrecorded fund and a surplus. A shortage is not
            // explained by extra change, so that currency stays out of the hint even when its fund
            // is above zero.
            if (beyond > 0 && differsByACent(difference) && difference > 0)
                unrecorded << (currency == MoneyCurrency::mxn ? money() : moneyUsd()).format(beyond);
        }
        floatHint->setVisible(!unrecorded.isEmpty());
        if (unrecorded.isEmpty())
            return;
        const QString text =
            QStringLiteral("El turno abrió con %1 de fondo que el día no tenía registrado (no venía de un "
                           "corte Z ni de un Fondo): por eso sobra. Escribe el motivo para cerrar el día.")
                .arg(unrecorded.join(QStringLiteral(" y ")));
        if (floatHint->text() != text)
            floatHint->setText(text);
    }

    // Members are initialised in this order, and it matters: dayCurrency reads store while
    // building the fields, and the currency blocks take fields that must already exist.
    const VeltoStore& store;
    DayCurrency pesosDay;
    DayCurrency dollarsDay;
    QLabel* cover;
    TotalsStrip* totals;
    CurrencyBlock* pesos;
    CurrencyBlock* dollars;
    QLabel* floatHint;
    QLineEdit* notes;
    QLabel* noteNeeded;
    bool syncing = false;
};

} // namespace

// Only the counts are raised by the takings. A drawer count of 800 with 200 taken starts the
// dialog at 1000, while a withdrawal of 500 stays 500, since it is what the Z itself takes.
CloseDayInput closeDayStart(const VeltoStore& store, const CashCount& drawer, const TypedFigures& typedPesos,
                            const TypedFigures& typedDollars, const QString& notes) {
    const ShiftCutTakings taken = dayTakings(store);
    return {.count = {.counted = roundMoney(drawer.counted + taken.mxn),
                      .countedUsd = roundMoney(drawer.countedUsd + taken.usd),
                      .withdrawal = drawer.withdrawal,
                      .withdrawalUsd = drawer.withdrawalUsd},
            .typedPesos = typedPesos,
            .typedDollars = typedDollars,
            .notes = notes};
}

// Expects the withdrawal as the dialog returns it. Passing a result through again would add the
// takings twice. The takings are read from the store at the time of this call, not when the dialog
// opened.
CashCount closeDayCount(const VeltoStore& store, const CashCount& typed) {
    return withTakings(dayTakings(store), typed);
}

// Returns nullopt when the user cancels, dismisses the dialog or the dialog is destroyed while
// waiting. Needs a non-null parent. The input and the refusal are taken by value, so they live in
// the coroutine's frame across the wait.
QCoro::Task<std::optional<CloseDayInput>> askCloseDay(QWidget* parent, const VeltoStore& store,
                                                      CloseDayInput start, QString refusal) {
    // Measured once at opening; resizing the window later does not rearrange the currencies.
    const bool wide = parent->window()->width() >= closeDaySideBySideFrom;
    auto* sheet = new CloseDaySheet(store, start, refusal, wide);
    // The dialog can be destroyed during the wait, for example together with its parent, and the
    // QPointer then turns null.
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(parent, QStringLiteral("Cerrar el día"), sheet, std::nullopt, true);
    dialog->setObjectName(QStringLiteral("closeDayDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Cerrar día"), dialogConfirmed, true);
    sheet->firstField()->setFocus();
    const std::optional<int> answer = co_await dialog->ask();
    // Has to come before any use of sheet, a plain pointer that would not reveal that its widget
    // is gone.
    if (dialog.isNull())
        co_return std::nullopt;
    // Read while the sheet still exists, before the dialog is scheduled for deletion.
    const CloseDayInput typed = sheet->typed();
    dialog->deleteLater();
    // An empty answer also differs from dialogConfirmed, so closing without choosing a button
    // counts as cancelling.
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return typed;
}

} // namespace velto
