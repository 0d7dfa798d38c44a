/*
 * Turns a cash cut into a Letter-size PDF and hands it to the platform for printing or sharing.
 * buildCutPdf draws from the top down: header, boxed summary of both currencies, full table, a
 * note on the cut's type and the user's notes. It looks up the takings of the day's cuts Y once
 * and passes the same value to the box and the table, so both show the same withdrawal. Amounts
 * come from the cut, while the business name and exchange rates are read from the store at the
 * moment of drawing. No state is kept between calls.
 */
#include "features/reportes/cortes/corte_pdf.h"

#include "core/format.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"
#include "documents/pdf_canvas.h"
#include "domain/enums/cash_enums.h"
#include "domain/enums/payment_method.h"
#include "features/reportes/cortes/shift_cut_takings.h"

#include <functional>

namespace velto {

namespace {

// US Letter, portrait.
const QSizeF cutPdfPage(612, 792);
// In points, like the page: 612 by 792 at 72 to the inch is 8.5 by 11 inches.
constexpr PdfMargins cutPdfMargins{.topAndBottom = 36, .sides = 40};
const QColor cutPdfNoteGrey(97, 97, 97);
// Used for the table's rules. The border of the box in buildCutPdf has its own 0.5, so changing
// this value does not change the box.
constexpr double cutPdfRuleThickness = 0.5;
constexpr double cutPdfBoxPadding = 8;
constexpr double cutPdfBoxLabelWidth = 70;

// The table's columns: the label in four tenths, each currency right-aligned in three.
PdfGrid cutPdfTableGrid() {
    // The side margins leave 612 - 2 * 40 = 532 points, which gives 212.8 for the label and 159.6
    // for each currency.
    const double width = cutPdfPage.width() - 2 * cutPdfMargins.sides;
    return {.widths = {width * 0.4, width * 0.3, width * 0.3}, .rowSpacing = 2};
}

// Takes finished text, not numbers, so that the heading, the ticket counts and the dash for
// purchases line up with the amounts in the same three columns.
void addCutPdfRow(PdfCanvas& canvas, const QString& label, const QString& pesos, const QString& dollars,
                  bool bold = false) {
    const PdfTextStyle left{.pointSize = 10, .bold = bold};
    const PdfTextStyle right{.pointSize = 10, .bold = bold, .alignment = Qt::AlignRight};
    canvas.addRow(cutPdfTableGrid(), {{label, left}, {pesos, right}, {dollars, right}});
}

// A row of figures of both sides, each in its currency's format.
void addCutPdfAmounts(PdfCanvas& canvas, const CashCut& cut, const QString& label,
                      const std::function<double(const CashSide&)>& figure, bool bold = false) {
    // The figure is asked for once per side. It may be a pointer to a CashSide member, such as
    // &CashSide::cashIn, or a lambda that looks something up, since std::function accepts both.
    addCutPdfRow(canvas, label, money().format(figure(cut.mxn)), moneyUsd().format(figure(cut.usd)), bold);
}

// What the cut took itself of that currency: a cut Z's withdrawal also holds what the day's cuts Y took,
// which their own pages already carry.
double cutPdfTakenAtCut(const CashCut& cut, const std::optional<ShiftCutTakings>& takings,
                        MoneyCurrency currency) {
    // Without takings there is nothing to separate, so the stored withdrawal is shown as it is.
    return takings ? takings->takenAtCut(cut, currency) : cut.side(currency).withdrawal;
}

// One line of the summary box: the currency's name in bold, then four amounts, each with its
// caption in the same cell. With takings the last caption becomes "Retiro Z", because the amount
// is then the part taken by the Z itself.
PdfRow cutPdfTotalsRow(const CashCut& cut, const std::optional<ShiftCutTakings>& takings,
                       MoneyCurrency currency) {
    const CashSide& side = cut.side(currency);
    const MoneyFormat& format = currency == MoneyCurrency::mxn ? money() : moneyUsd();
    const PdfTextStyle plain{.pointSize = 9};
    // Borrows the format and style by reference, which holds because the cells are all built
    // before this function returns.
    const auto cell = [&](const QString& caption, double amount) {
        return PdfCell{caption + QLatin1Char(' ') + format.format(amount), plain};
    };
    // Five widths for the five cells below; a figure added to the row needs a width here too.
    return {.grid = {.widths = {cutPdfBoxLabelWidth, 0, 0, 0, 0}, .rowSpacing = 3},
            .cells = {{currency == MoneyCurrency::mxn ? QStringLiteral("PESOS") : QStringLiteral("DOLARES"),
                       {.pointSize = 9, .bold = true}},
                      cell(QStringLiteral("Contado"), side.counted),
                      cell(QStringLiteral("Calculado"), side.calculated),
                      cell(QStringLiteral("Diferencia"), side.difference),
                      cell(takings ? QStringLiteral("Retiro Z") : QStringLiteral("Retiro"),
                           cutPdfTakenAtCut(cut, takings, currency))}};
}

// There is no default case, so a compiler can warn when a new cut type is left without a note. A
// value outside the enum falls through to an empty text.
QString cutPdfTypeNote(CashCutType type) {
    switch (type) {
    case CashCutType::z:
        return QStringLiteral("Cierre del día.");
    case CashCutType::y:
        return QStringLiteral("Cierra turno; el día sigue.");
    case CashCutType::x:
        return QStringLiteral("Consulta del turno (no cierra).");
    }
    return {};
}

void addCutPdfHeader(PdfCanvas& canvas, const VeltoStore& store, const CashCut& cut) {
    canvas.addText(store.settings().businessName,
                   {.pointSize = 16, .bold = true, .alignment = Qt::AlignHCenter});
    canvas.addGap(4);
    canvas.addText(QStringLiteral("CORTE DE CAJA  ") + cashCutTypeLabel(cut.type).toUpper(),
                   {.pointSize = 13, .bold = true, .alignment = Qt::AlignHCenter});
    canvas.addGap(10);
    const PdfTextStyle line{.pointSize = 9};
    canvas.addText(QStringLiteral("Caja: Esta caja"), line);
    // A cut without a user name is printed under "Caja".
    canvas.addText(QStringLiteral("Cajero: ") + cut.userName.value_or(QStringLiteral("Caja")), line);
    canvas.addText(QStringLiteral("Hecho: ") + formatDateTime(cut.createdAt), line);
    canvas.addText(QStringLiteral("Periodo: ") + formatDateTime(cut.from) + QStringLiteral("  -  ") +
                       formatDateTime(cut.to),
                   line);
    // These are the store's rates when the page is drawn, not figures kept in the cut, so the same
    // cut printed after a rate change shows the new ones.
    const ExchangeRates& rates = store.state().rates;
    canvas.addText(QStringLiteral("TC interno ") + QString::number(rates.usdRate, 'f', 4) +
                       QStringLiteral("   DOF ") + QString::number(rates.dofRate, 'f', 4),
                   line);
}

void addCutPdfTable(PdfCanvas& canvas, const CashCut& cut, const std::optional<ShiftCutTakings>& takings) {
    const auto rule = [&canvas] { canvas.addRule(cutPdfRuleThickness, Qt::black); };
    // Makes the figure for one payment method. The inner lambda copies the method, because it is
    // called after paid has returned and a reference would dangle.
    const auto paid = [](PaymentMethod method) {
        return [method](const CashSide& side) { return side.payments.value(method); };
    };
    rule();
    addCutPdfRow(canvas, QStringLiteral("Concepto"), QStringLiteral("PESOS"), QStringLiteral("DOLARES"),
                 true);
    rule();
    addCutPdfRow(canvas, QStringLiteral("Tickets"), QString::number(cut.mxn.ticketCount),
                 QString::number(cut.usd.ticketCount));
    addCutPdfAmounts(canvas, cut, QStringLiteral("Ventas"), &CashSide::salesTotal);
    addCutPdfAmounts(canvas, cut, QStringLiteral("Transferencia"), paid(PaymentMethod::transfer));
    addCutPdfAmounts(canvas, cut, QStringLiteral("Clip / tarjeta"), paid(PaymentMethod::clip));
    rule();
    // From here to "Movimiento del turno" the plus and minus signs are just part of the labels:
    // each amount is printed as the cut holds it and nothing is summed here.
    addCutPdfAmounts(canvas, cut, QStringLiteral("Fondo inicial"), &CashSide::openingFloat, true);
    addCutPdfAmounts(canvas, cut, QStringLiteral("+ Efectivo de ventas"), paid(PaymentMethod::cash));
    addCutPdfAmounts(canvas, cut, QStringLiteral("+ Entradas"), &CashSide::cashIn);
    addCutPdfAmounts(canvas, cut, QStringLiteral("- Retiros del turno"), &CashSide::cashOut);
    // The cut holds a single total for purchases, printed as pesos, so the dollar column gets a
    // dash instead of a zero.
    addCutPdfRow(canvas, QStringLiteral("- Compras de caja"), money().format(cut.purchasesTotal),
                 QStringLiteral("-"));
    addCutPdfAmounts(canvas, cut, QStringLiteral("Movimiento del turno"), &CashSide::netMovement);
    rule();
    addCutPdfAmounts(canvas, cut, QStringLiteral("Calculado (en gaveta)"), &CashSide::calculated, true);
    // The calculated figure still includes what the cuts Y took out, so these rows lead from it to
    // the cash that should physically remain. With 5,000 calculated and 1,200 taken, the drawer
    // should hold 3,800. The result is rounded because subtracting doubles can leave stray
    // fractions of a cent.
    if (takings) {
        addCutPdfRow(canvas, QStringLiteral("Retirado en cortes Y"), money().format(takings->mxn),
                     moneyUsd().format(takings->usd));
        addCutPdfRow(canvas, QStringLiteral("Debe quedar en gaveta"),
                     money().format(roundMoney(cut.mxn.calculated - takings->mxn)),
                     moneyUsd().format(roundMoney(cut.usd.calculated - takings->usd)));
    }
    addCutPdfAmounts(canvas, cut, QStringLiteral("Contado"), &CashSide::counted);
    addCutPdfAmounts(canvas, cut, QStringLiteral("Diferencia"), &CashSide::difference);
    // The same amount as in the summary box, as both come from cutPdfTakenAtCut.
    addCutPdfRow(canvas, takings ? QStringLiteral("Retiro al cortar Z") : QStringLiteral("Retiro al cortar"),
                 money().format(cutPdfTakenAtCut(cut, takings, MoneyCurrency::mxn)),
                 moneyUsd().format(cutPdfTakenAtCut(cut, takings, MoneyCurrency::usd)));
    addCutPdfAmounts(canvas, cut, QStringLiteral("Dejar / fondo siguiente"), &CashSide::leftover, true);
}

} // namespace

QByteArray buildCutPdf(const VeltoStore& store, const CashCut& cut) {
    PdfCanvas canvas(cutPdfPage, cutPdfMargins);
    addCutPdfHeader(canvas, store, cut);
    canvas.addGap(10);
    // Its presence switches the wording to the Z form and adds the two takings rows to the table.
    const std::optional<ShiftCutTakings> takings = shiftCutTakingsOf(store, cut);
    canvas.addBox({.borderWidth = 0.5, .borderColor = Qt::black, .padding = cutPdfBoxPadding},
                  {cutPdfTotalsRow(cut, takings, MoneyCurrency::mxn),
                   cutPdfTotalsRow(cut, takings, MoneyCurrency::usd)});
    canvas.addGap(12);
    addCutPdfTable(canvas, cut, takings);
    canvas.addGap(16);
    canvas.addText(cutPdfTypeNote(cut.type), {.pointSize = 8, .color = cutPdfNoteGrey});
    // Notes can be absent or present but empty; both are checked so that the label never stands
    // alone.
    if (cut.notes && !cut.notes->isEmpty())
        canvas.addText(QStringLiteral("Notas: ") + *cut.notes, {.pointSize = 9});
    // The document carries no title: nothing but the page itself.
    return canvas.toPdf(QString());
}

// The outcome goes back to the caller, which decides what to tell the user. The second argument
// names the job by cut type and business.
PrintOutcome printCutPdf(const VeltoStore& store, Platform& platform, const CashCut& cut) {
    return platform.printPdf(buildCutPdf(store, cut),
                             cashCutTypeLabel(cut.type) + QLatin1Char(' ') + store.settings().businessName);
}

// The name depends on the cut's type and the day key of its creation alone, so cuts that share
// both get the same file name. Both values go into one arg call, which fills %1 and %2 in a single
// pass.
bool shareCutPdf(const VeltoStore& store, Platform& platform, const CashCut& cut) {
    return platform.sharePdf(buildCutPdf(store, cut), QStringLiteral("corte-%1-%2.pdf")
                                                          .arg(cashCutTypeNames.name(cut.type).toLower(),
                                                               formatDayKey(cut.createdAt)));
}

} // namespace velto
