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
constexpr int closeDayWideWidth = 900;
constexpr int closeDayNarrowWidth = 520;

// The live cut Z of what is typed in the dialog, redrawn on every edit and every change of the store.
class CloseDaySheet : public QWidget {
public:
    CloseDaySheet(const VeltoStore& store, const CloseDayInput& start, const QString& refusal, bool wide)
        : store(store)
        , pesosFields(fieldsFor(start.count.counted, start.count.withdrawal))
        , dollarsFields(fieldsFor(start.count.countedUsd, start.count.withdrawalUsd))
        , cover(cutLabel(QString(), 13, 400, this))
        , totals(new TotalsStrip(this))
        , pesos(new CurrencyBlock(MoneyCurrency::mxn, pesosFields, this))
        , dollars(new CurrencyBlock(MoneyCurrency::usd, dollarsFields, this))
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

        for (const CashFields& fields : {pesosFields, dollarsFields}) {
            connect(fields.counted, &QLineEdit::textChanged, this,
                    [this, fields] { followEdit(fields, false); });
            connect(fields.withdrawal, &QLineEdit::textChanged, this,
                    [this, fields] { followEdit(fields, false); });
            connect(fields.leave, &QLineEdit::textChanged, this,
                    [this, fields] { followEdit(fields, true); });
        }
        connect(notes, &QLineEdit::textChanged, this, &CloseDaySheet::refresh);
        connect(&store, &VeltoStore::changed, this, &CloseDaySheet::refresh);
        refresh();
    }

    CloseDayInput typed() const {
        return {.count = {.counted = readCashAmount(pesosFields.counted->text()),
                          .countedUsd = readCashAmount(dollarsFields.counted->text()),
                          .withdrawal = readCashAmount(pesosFields.withdrawal->text()),
                          .withdrawalUsd = readCashAmount(dollarsFields.withdrawal->text())},
                .notes = notes->text()};
    }

    QLineEdit* firstField() const { return pesosFields.counted; }

private:
    CashFields fieldsFor(double counted, double withdrawal) {
        const auto field = [this](double amount) {
            auto* made = new QLineEdit(cashFieldText(amount), this);
            acceptCashAmountsOnly(*made);
            return made;
        };
        return {field(counted), field(withdrawal), field(counted - withdrawal)};
    }

    void followEdit(const CashFields& fields, bool leaveEdited) {
        if (syncing)
            return;
        syncing = true;
        keepLeaveInStep(fields, leaveEdited);
        syncing = false;
        refresh();
    }

    void refresh() {
        const CloseDayInput input = typed();
        const CashCut cut = store.draftCut(CashCutType::z, input.count);
        cover->setText(QStringLiteral("Z cubre %1 → ahora.\n%2 · %3 / %4\n\n"
                                      "El siguiente día arranca con lo que quede en caja.")
                           .arg(formatDateTime(cut.from), countText(cut.ticketCount, u"ticket", u"tickets"),
                                money().format(cut.mxn.salesTotal), moneyUsd().format(cut.usd.salesTotal)));
        totals->show(cut);
        static const DenomCounts noCounts;
        for (const auto& [block, currency] :
             {std::pair{pesos, MoneyCurrency::mxn}, std::pair{dollars, MoneyCurrency::usd}}) {
            const CashSide& side = cut.side(currency);
            block->show(side, cut.cashSessionId.has_value(), cut.purchasesTotal, true, false, noCounts);
            block->showTakenByShiftCuts(store.withdrawnByShiftCuts(currency, cut.from, cut.to),
                                        side.calculated);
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

    const VeltoStore& store;
    CashFields pesosFields;
    CashFields dollarsFields;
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

CloseDayInput closeDayStart(const VeltoStore& store, const CashCount& drawer, const QString& notes) {
    const CashCut day = store.draftCut(CashCutType::z);
    const double pesos = store.withdrawnByShiftCuts(MoneyCurrency::mxn, day.from, day.to);
    const double dollars = store.withdrawnByShiftCuts(MoneyCurrency::usd, day.from, day.to);
    return {.count = {.counted = roundMoney(drawer.counted + pesos),
                      .countedUsd = roundMoney(drawer.countedUsd + dollars),
                      .withdrawal = roundMoney(drawer.withdrawal + pesos),
                      .withdrawalUsd = roundMoney(drawer.withdrawalUsd + dollars)},
            .notes = notes};
}

QCoro::Task<std::optional<CloseDayInput>> askCloseDay(QWidget* parent, const VeltoStore& store,
                                                      CloseDayInput start, QString refusal) {
    const bool wide = parent->window()->width() >= closeDaySideBySideFrom;
    auto* sheet = new CloseDaySheet(store, start, refusal, wide);
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(parent, QStringLiteral("Cerrar el día"), sheet, std::nullopt, true);
    dialog->setObjectName(QStringLiteral("closeDayDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Cerrar día"), dialogConfirmed, true);
    sheet->firstField()->setFocus();
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog.isNull())
        co_return std::nullopt;
    const CloseDayInput typed = sheet->typed();
    dialog->deleteLater();
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return typed;
}

} // namespace velto
