/*
 * Builds and fills the two-column table of one currency of a cut. The constructor adds the rows
 * from top to bottom, with nextRow as the cursor its helpers advance, and takes in the three line
 * edits it is handed. From then on show() writes the figures and decides which rows are visible,
 * for a live cut or a saved one. Presses on the switch and the pad go out as signals; the block
 * computes no count or difference from them and waits to be shown the new state.
 */
#include "features/reportes/cortes/currency_block.h"

#include "core/format.h"
#include "core/rounding.h"
#include "features/reportes/cortes/cut_labels.h"
#include "features/reportes/cortes/cut_texts.h"
#include "widgets/toggle_switch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace velto {

namespace {

// Amounts are doubles, so a fund counts as present only above a residue smaller than half a cent:
// 0.01 passes, 0.003 does not.
constexpr double blockFundThreshold = 0.004;

// Every currency other than pesos gets the dollar format.
const MoneyFormat& blockFormat(MoneyCurrency currency) {
    return currency == MoneyCurrency::mxn ? money() : moneyUsd();
}

// A cut made with a shift opens with the float typed when the shift was opened: it was put in this
// shift, not left by an earlier cut.
QString fundCaptionOf(const CashSide& side, bool ofShift, const MoneyFormat& format) {
    // With 500 carried over and 200 added both flags are set, and the caption names the two
    // amounts; with one alone the caption only tells where the fund came from.
    const bool carried = side.carryOver > blockFundThreshold;
    const bool added = side.fundAdded > blockFundThreshold;
    if (carried && added)
        return (ofShift ? QStringLiteral("Al abrir ") : QStringLiteral("Anterior ")) +
               format.format(side.carryOver) + QStringLiteral(" + puesto ") + format.format(side.fundAdded);
    // The case with both amounts has already returned, so here a carried amount stands alone; with
    // a shift it is the float typed at opening and reads as put in this shift.
    if (added || (carried && ofShift))
        return QStringLiteral("Puesto este turno (no es venta)");
    if (carried)
        return QStringLiteral("Quedo del corte anterior (no es venta)");
    // An empty caption makes show() hide the caption's row.
    return {};
}

// Writes only a text that changed, so showing the same figures again leaves the labels untouched.
void setBlockText(QLabel& label, const QString& text) {
    if (label.text() != text)
        label.setText(text);
}

} // namespace

// The copied fields still point at the line edits the caller made, so what is typed here is read
// there.
CurrencyBlock::CurrencyBlock(MoneyCurrency currency, const CashFields& fields, QWidget* parent)
    : QWidget(parent)
    , currency(currency)
    , fields(fields)
    , grid(new QGridLayout(this)) {
    const bool pesos = currency == MoneyCurrency::mxn;
    // The name must be set before any row is added: the helpers prefix it to the names of their
    // widgets, as in "mxnBlockTickets" or "usdBlockCountedField".
    setObjectName(pesos ? QStringLiteral("mxnBlock") : QStringLiteral("usdBlock"));
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(1, 3);

    QLabel* title = cutLabel(pesos ? QStringLiteral("PESOS") : QStringLiteral("DOLARES"), 15, 800, this);
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    title->setFont(spaced);
    spanning(title);
    // Both headings share one row, so only the second call advances nextRow.
    grid->addWidget(cutLabel(QStringLiteral("Concepto"), 11, 700, this), nextRow, 0);
    grid->addWidget(cutLabel(QStringLiteral("Importe"), 11, 700, this), nextRow++, 1, Qt::AlignRight);
    divider();
    tickets = valueRow(QStringLiteral("Tickets"), QStringLiteral("Tickets"), false);
    sales = valueRow(QStringLiteral("Ventas (todas)"), QStringLiteral("Sales"), false);
    transfer = valueRow(QStringLiteral("Transferencia"), QStringLiteral("Transfer"), false);
    clip = valueRow(QStringLiteral("Clip / tarjeta"), QStringLiteral("Clip"), false);
    divider();
    openingFloat = valueRow(QStringLiteral("Fondo inicial"), QStringLiteral("OpeningFloat"), true);
    fundCaption = cutLabel(QString(), 11, 400, this);
    fundCaption->setObjectName(objectName() + QStringLiteral("FundCaption"));
    fundCaption->setProperty("veltoRole", QStringLiteral("muted"));
    spanning(fundCaption);
    cashSales = valueRow(QStringLiteral("+ Efectivo de ventas"), QStringLiteral("CashSales"), false);
    cashIn = valueRow(QStringLiteral("+ Entradas"), QStringLiteral("CashIn"), false);
    cashOut = valueRow(QStringLiteral("- Retiros del turno"), QStringLiteral("CashOut"), false);
    // In the dollar block this pointer stays null, and show() tests it before writing.
    if (pesos)
        purchases = valueRow(QStringLiteral("- Compras de caja"), QStringLiteral("Purchases"), false);
    netMovement = valueRow(QStringLiteral("Movimiento del turno"), QStringLiteral("NetMovement"), false);
    divider();
    calculated = valueRow(QStringLiteral("Calculado (en gaveta)"), QStringLiteral("Calculated"), true);
    // Marks where the cut Y rows start; the loop below collects everything from here up to
    // nextRow, so it has to run before any later row is added.
    const int takenRow = nextRow;
    taken = valueRow(QStringLiteral("Retirado en cortes Y"), QStringLiteral("TakenByShiftCuts"), false);
    inDrawer = valueRow(QStringLiteral("Debe quedar en gaveta"), QStringLiteral("InDrawer"), false);
    QLabel* takenCaption = cutLabel(QStringLiteral("Lo que se llevaron los cortes Y del día sigue contando: "
                                                   "el contado lo incluye. Retiro al cortar Z es solo lo "
                                                   "que se saca al cerrar el día."),
                                    11, 400, this);
    takenCaption->setProperty("veltoRole", QStringLiteral("muted"));
    takenCaption->setWordWrap(true);
    spanning(takenCaption);
    // Finds five widgets: a caption and a value in each of two rows, and the note below. The note
    // spans both columns and turns up twice, so the search keeps it from being stored again.
    for (int row = takenRow; row < nextRow; ++row) {
        for (int column = 0; column < 2; ++column) {
            QLayoutItem* item = grid->itemAtPosition(row, column);
            if (item != nullptr && std::ranges::find(takenRows, item->widget()) == takenRows.end())
                takenRows.push_back(item->widget());
        }
    }
    // Hidden from the start; with no amount given the figure 0 is not used.
    showTakenByShiftCuts(std::nullopt, 0);

    // One holder for label and toggle, so show() hides both at once.
    switchRow = new QWidget(this);
    switchRow->setObjectName(objectName() + QStringLiteral("ByNoteRow"));
    auto* switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(0, 2, 0, 2);
    switchLayout->addWidget(cutLabel(QStringLiteral("Contar por billete"), 13, 400, switchRow), 1);
    auto* toggle = new ToggleSwitch(switchRow);
    toggle->setObjectName(objectName() + QStringLiteral("ByNote"));
    toggle->setAccessibleName(QStringLiteral("Contar por billete"));
    // This signal also fires when code changes the toggle, which is why show() blocks it while
    // setting the state.
    connect(toggle, &QAbstractButton::toggled, this, &CurrencyBlock::byNoteSwitched);
    byNoteSwitch = toggle;
    switchLayout->addWidget(toggle);
    spanning(switchRow);

    pad = new DenomPad(currency, this);
    connect(pad, &DenomPad::countChanged, this, &CurrencyBlock::denominationChanged);
    spanning(pad);
    countedText = editRow(QStringLiteral("Contado"), fields.counted, QStringLiteral("Counted"));
    // editRow() returns the plain text and has already advanced nextRow, so the caption is fetched
    // from the row before. It is kept because show() hides it while the pad takes its place.
    countedLabel = qobject_cast<QLabel*>(grid->itemAtPosition(nextRow - 1, 0)->widget());
    // Noted before valueRow() advances the cursor, to fetch the caption that turns to the error
    // role together with its figure.
    const int differenceRow = nextRow;
    difference = valueRow(QStringLiteral("Diferencia"), QStringLiteral("Difference"), true);
    differenceLabel = qobject_cast<QLabel*>(grid->itemAtPosition(differenceRow, 0)->widget());
    withdrawalText =
        editRow(QStringLiteral("Retiro al cortar"), fields.withdrawal, QStringLiteral("Withdrawal"));
    // Kept because show() rewords this caption for a cut Z.
    withdrawalLabel = qobject_cast<QLabel*>(grid->itemAtPosition(nextRow - 1, 0)->widget());
    withdrawalLabel->setObjectName(objectName() + QStringLiteral("WithdrawalLabel"));
    leaveText = editRow(QStringLiteral("Dejar / fondo siguiente"), fields.leave, QStringLiteral("Leave"));
    QLabel* footnote = cutLabel(
        QStringLiteral(
            "Contado a mano contra el CALCULADO (lo que debe haber). El fondo es el cambio de apertura; "
            "no es venta. Retiro al cortar es lo que te llevas; Dejar es el fondo del siguiente turno."),
        11, 400, this);
    footnote->setProperty("veltoRole", QStringLiteral("muted"));
    footnote->setWordWrap(true);
    // Skips a row that holds no widget, as a gap above the footnote.
    grid->setRowMinimumHeight(nextRow++, 6);
    spanning(footnote);
}

// Returns the value label, empty until show() fills it; the caption can be reached only through
// its grid position.
QLabel* CurrencyBlock::valueRow(const QString& label, const QString& name, bool bold) {
    const int weight = bold ? 800 : 400;
    QLabel* caption = cutLabel(label, 13, weight, this);
    QLabel* value = cutLabel(QString(), 13, weight, this);
    value->setObjectName(objectName() + name);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(caption, nextRow, 0);
    grid->addWidget(value, nextRow++, 1);
    return value;
}

void CurrencyBlock::divider() {
    auto* line = new QFrame(this);
    line->setProperty("veltoRole", QStringLiteral("divider"));
    spanning(line);
}

// Puts the field and a plain label in one grid cell and returns the label. show() makes at most
// one of the two visible, so the row keeps its place whether the cut is live or saved.
QLabel* CurrencyBlock::editRow(const QString& label, QLineEdit* field, const QString& name) {
    grid->addWidget(cutLabel(label, 13, 800, this), nextRow, 0);
    // From here the field lives in this block's widget tree: the layout below moves it into the
    // holder, and it is destroyed with the block.
    field->setParent(this);
    field->setObjectName(objectName() + name + QStringLiteral("Field"));
    field->setAccessibleName(label);
    field->setAlignment(Qt::AlignRight);
    QFont font = field->font();
    font.setPixelSize(13);
    font.setWeight(QFont::ExtraBold);
    field->setFont(font);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QLabel* plain = cutLabel(QString(), 13, 800, this);
    plain->setObjectName(objectName() + name + QStringLiteral("Text"));
    plain->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* holder = new QWidget(this);
    auto* stack = new QHBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(field);
    stack->addWidget(plain);
    grid->addWidget(holder, nextRow++, 1);
    return plain;
}

void CurrencyBlock::spanning(QWidget* widget) {
    grid->addWidget(widget, nextRow++, 0, 1, 2);
}

void CurrencyBlock::showCounts(const DenomCounts& counts) {
    pad->setCounts(counts);
}

// Only stores the choice; the switch and the pad follow at the next show().
void CurrencyBlock::offerCountByNote(bool offered) {
    byNoteOffered = offered;
}

// Without an amount the rows are hidden and keep their old texts. With 1500 taken of a calculated
// 5000, the drawer row shows 3500, rounded because the subtraction is done in doubles.
void CurrencyBlock::showTakenByShiftCuts(std::optional<double> takenOut, double calculatedDay) {
    for (QWidget* row : takenRows)
        row->setVisible(takenOut.has_value());
    if (!takenOut)
        return;
    setBlockText(*taken, blockFormat(currency).format(*takenOut));
    setBlockText(*inDrawer, blockFormat(currency).format(roundMoney(calculatedDay - *takenOut)));
}

// Can be called again and again, since it sets every visibility anew from the view, and a live cut
// after a saved one gets its fields back. The typed texts in the fields are not touched.
void CurrencyBlock::show(const CashSide& side, const CurrencyBlockView& view) {
    const MoneyFormat& format = blockFormat(currency);
    setBlockText(*tickets, QString::number(side.ticketCount));
    setBlockText(*sales, format.format(side.salesTotal));
    setBlockText(*transfer, format.format(side.payments.value(PaymentMethod::transfer)));
    setBlockText(*clip, format.format(side.payments.value(PaymentMethod::clip)));
    setBlockText(*openingFloat, format.format(side.openingFloat));
    const QString caption = fundCaptionOf(side, view.ofShift, format);
    setBlockText(*fundCaption, caption);
    fundCaption->setVisible(!caption.isEmpty());
    setBlockText(*cashSales, format.format(side.payments.value(PaymentMethod::cash)));
    setBlockText(*cashIn, format.format(side.cashIn));
    setBlockText(*cashOut, format.format(side.cashOut));
    if (purchases != nullptr)
        setBlockText(*purchases, format.format(view.purchasesTotal));
    setBlockText(*netMovement, format.format(side.netMovement));
    setBlockText(*calculated, format.format(side.calculated));
    showTakenByShiftCuts(view.takenByShiftCuts, side.calculated);
    // The test is whether an amount is set, not its size: a takings amount of 0 still gives the Z
    // wording.
    setBlockText(*withdrawalLabel, view.takenByShiftCuts ? QStringLiteral("Retiro al cortar Z")
                                                         : QStringLiteral("Retiro al cortar"));
    setBlockText(*difference, format.format(side.difference));
    // An empty role takes the error look off again once the difference is gone.
    const QString warning = differsByACent(side.difference) ? QStringLiteral("error") : QString();
    setLabelRole(*difference, warning);
    setLabelRole(*differenceLabel, warning);

    switchRow->setVisible(view.live && byNoteOffered);
    {
        // Setting the toggle from the view would otherwise emit byNoteSwitched as if the user had
        // pressed it. The blocker ends with this small scope, so real presses are heard again.
        const QSignalBlocker quiet(byNoteSwitch);
        byNoteSwitch->setChecked(view.byNote);
    }
    const bool padShown = view.live && byNoteOffered && view.byNote;
    pad->setVisible(padShown);
    // Without counts the pad keeps the ones it had.
    if (padShown && view.counts != nullptr)
        pad->setCounts(*view.counts);
    // While the pad is shown, the caption, the field and the plain text of the counted row are all
    // hidden; a saved cut always shows the caption with its plain text.
    countedLabel->setVisible(!padShown);
    fields.counted->setVisible(view.live && !padShown);
    countedText->setVisible(!view.live);
    fields.withdrawal->setVisible(view.live);
    withdrawalText->setVisible(!view.live);
    fields.leave->setVisible(view.live);
    leaveText->setVisible(!view.live);
    // The withdrawal of a saved cut includes what the cuts Y took, so it is subtracted: 4000 in
    // all with 1500 from the cuts Y shows 2500. Without such an amount 0 is subtracted.
    if (!view.live) {
        setBlockText(*countedText, cashFieldText(side.counted));
        // The cuts Y's takings are shown above; the row holds what this cut took itself.
        setBlockText(*withdrawalText, cashFieldText(side.withdrawal - view.takenByShiftCuts.value_or(0)));
        setBlockText(*leaveText, cashFieldText(side.leftover));
    }
}

} // namespace velto
