/*
 * Builds the paper of one cash cut once, then refills the same widgets on each call to show(). The
 * constructor fixes the order of the sections from top to bottom; show() formats the cut into the
 * header labels, hands the figures to the totals strip, the move list and the two currency blocks,
 * and switches between the live and the saved look. The flag `differs` carries the last shown
 * state over to the note reminder, which is also refreshed while the user types. The placing of
 * the blocks follows the window's width instead, through the resize and show events.
 */
#include "features/reportes/cortes/cut_paper.h"

#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/reportes/cortes/cash_move_list.h"
#include "features/reportes/cortes/currency_block.h"
#include "features/reportes/cortes/cut_labels.h"
#include "features/reportes/cortes/cut_note_need.h"
#include "features/reportes/cortes/cut_texts.h"
#include "features/reportes/cortes/shift_cut_takings.h"
#include "features/reportes/cortes/totals_strip.h"
#include "widgets/flow_layout.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <tuple>

namespace velto {

namespace {

// Starts with no text, since show() fills it later. Word wrap lets a long business name or period
// break over lines instead of widening the paper.
QLabel* paperCentredLine(const QString& name, int pixelSize, int weight, QWidget* parent) {
    QLabel* label = cutLabel(QString(), pixelSize, weight, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

// A label-value pair of the header: "Cajero  Ana".
QLabel* paperMetaPair(const QString& name, QWidget* parent) {
    QLabel* pair = cutLabel(QString(), 12, 400, parent);
    pair->setObjectName(name);
    pair->setTextFormat(Qt::RichText);
    return pair;
}

// Both parts are escaped because the pair is rendered as rich text: a cashier named "A<b" would
// otherwise be read as markup. The two-argument arg() replaces both places in one pass, so a "%2"
// inside a label is not taken for a placeholder.
QString paperMetaText(const QString& label, const QString& value) {
    return QStringLiteral("<span style=\"font-weight:600\">%1</span>&nbsp;&nbsp;%2")
        .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
}

// Leaves a label alone when its text is already right, so showing the same cut again does not
// touch it.
void setPaperText(QLabel& label, const QString& text) {
    if (label.text() != text)
        label.setText(text);
}

} // namespace

// The labels and blocks are children of the paper from the start. `blocks` is made without a
// parent and gets one only when it is added to the column below.
CutPaper::CutPaper(const CashFields& mxn, const CashFields& usd, QLineEdit* notes, QWidget* parent)
    : QFrame(parent)
    , business(paperCentredLine(QStringLiteral("cutBusiness"), 22, 700, this))
    , title(paperCentredLine(QStringLiteral("cutTitle"), 17, 800, this))
    , caption(paperCentredLine(QStringLiteral("cutCaption"), 12, 400, this))
    , cashier(paperMetaPair(QStringLiteral("cutCashier"), this))
    , made(paperMetaPair(QStringLiteral("cutMade"), this))
    , period(paperCentredLine(QStringLiteral("cutPeriod"), 12, 400, this))
    , rates(paperCentredLine(QStringLiteral("cutRates"), 12, 400, this))
    , noFundHint(new QLabel(this))
    , totals(new TotalsStrip(this))
    , moves(new CashMoveList(this))
    , blocks(new QBoxLayout(QBoxLayout::LeftToRight))
    , pesos(new CurrencyBlock(MoneyCurrency::mxn, mxn, this))
    , dollars(new CurrencyBlock(MoneyCurrency::usd, usd, this))
    , notesField(notes)
    , noteNeeded(noteNeededLine(this))
    , pastNotes(cutLabel(QString(), 12, 400, this)) {
    setObjectName(QStringLiteral("cutPaper"));
    setProperty("veltoRole", QStringLiteral("card"));
    // The font is copied, changed and set back, because font() gives only read access. The spacing
    // adds 0.6 px between letters.
    QFont spaced = title->font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    title->setFont(spaced);

    auto* meta = new FlowLayout(16, Qt::AlignHCenter);
    QLabel* registerPair = paperMetaPair(QStringLiteral("cutRegister"), this);
    // The register is the one header value set here for good; show() does not touch it.
    registerPair->setText(paperMetaText(QStringLiteral("Caja"), QStringLiteral("Esta caja")));
    meta->addWidget(registerPair);
    meta->addWidget(cashier);
    meta->addWidget(made);

    noFundHint->setObjectName(QStringLiteral("noFundHint"));
    noFundHint->setProperty("veltoRole", QStringLiteral("chip"));
    noFundHint->setWordWrap(true);
    noFundHint->setMargin(12);
    noFundHint->setText(QStringLiteral("No hay fondo. Si metiste cambio a la gaveta, toca Fondo. Si el corte "
                                       "anterior dejo dinero, ya viene como fondo anterior."));
    // Signal to signal: the paper deletes nothing itself and only passes the move's id on to its
    // listener.
    connect(moves, &CashMoveList::deleteRequested, this, &CutPaper::deleteMoveRequested);

    // Equal stretch gives both currencies the same share of the row, and the top alignment keeps
    // the shorter block from being centred beside the taller one.
    blocks->addWidget(pesos, 1, Qt::AlignTop);
    blocks->addWidget(dollars, 1, Qt::AlignTop);

    // Changing the parent also hides a widget in Qt; show() decides its visibility again through
    // setVisible().
    notesField->setParent(this);
    notesField->setObjectName(QStringLiteral("cutNotesField"));
    // Puts the reminder in its starting state, with `differs` still false, before any cut is
    // shown.
    showNoteNeed();
    connect(notesField, &QLineEdit::textChanged, this, &CutPaper::showNoteNeed);
    noteNeeded->setObjectName(QStringLiteral("cutNoteNeeded"));
    pastNotes->setObjectName(QStringLiteral("cutPastNotes"));
    pastNotes->setWordWrap(true);
    QLabel* footnote = cutLabel(
        QStringLiteral(
            "Fondo = cambio con el que abriste. Calculado = fondo + efectivo cobrado + entradas - retiros "
            "- compras (lo que debe haber en la gaveta). Transferencia y Clip no se cuentan a mano. Al "
            "cortar, Retiro es lo que te llevas y Dejar es el fondo del siguiente turno."),
        11, 400, this);
    footnote->setObjectName(QStringLiteral("cutFootnote"));
    footnote->setProperty("veltoRole", QStringLiteral("muted"));
    footnote->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    column->addWidget(business);
    column->addWidget(title);
    column->addWidget(caption);
    column->addLayout(meta);
    column->addWidget(period);
    column->addWidget(rates);
    column->addSpacing(6);
    column->addWidget(noFundHint);
    column->addWidget(totals);
    column->addSpacing(6);
    column->addWidget(moves);
    column->addSpacing(6);
    column->addLayout(blocks);
    column->addSpacing(6);
    column->addWidget(notesField);
    column->addWidget(noteNeeded);
    column->addWidget(pastNotes);
    column->addWidget(footnote);
}

// Can be called again and again with live or saved cuts, so each part that depends on `view.live`
// is set both ways. The name hides QWidget::show(), which is why visibility is handled with
// setVisible().
void CutPaper::show(const VeltoStore& store, const CashCut& cut, const CutPaperView& view) {
    setPaperText(*business, store.settings().businessName);
    setPaperText(*title, QStringLiteral("CORTE DE CAJA  ") + cashCutTypeLabel(cut.type).toUpper());
    setPaperText(*caption, view.live
                               ? QStringLiteral("Fondo y retiros del turno aqui. Luego cuentas y X consulta, "
                                                "Y cierra turno, Z cierra el dia.")
                               : cutTypeMeaning(cut.type));
    setPaperText(*cashier,
                 paperMetaText(QStringLiteral("Cajero"), cut.userName.value_or(QStringLiteral("Caja"))));
    setPaperText(*made, paperMetaText(QStringLiteral("Hecho"), formatDateTime(cut.createdAt)));
    setPaperText(*period, QStringLiteral("Periodo ") + formatDateTime(cut.from) + QStringLiteral("  -  ") +
                              formatDateTime(cut.to));
    setPaperText(*rates, store.usdRateLabel());
    // Only the peso side is looked at: the hint disappears once there is either a carried-over or
    // an added peso fund, even if the dollar side has none.
    noFundHint->setVisible(view.live && cut.mxn.carryOver == 0 && cut.mxn.fundAdded == 0);
    // Worked out once and given to both the strip and the blocks, so they separate the shift cuts'
    // money by the same figures. It is empty for anything but a cut Z.
    const std::optional<ShiftCutTakings> takings = shiftCutTakingsOf(store, cut);
    totals->show(cut, takings);
    if (view.live)
        moves->show(view.moves);
    else
        moves->setVisible(false);
    // Both tuples must have the same element types, as they form one initializer list. Each pairs
    // a block with its own currency's counting state, so a new per-currency value has to be added
    // to both.
    for (const auto& [block, currency, byNote, counts] :
         {std::tuple{pesos, MoneyCurrency::mxn, view.byNoteMxn, view.countsMxn},
          std::tuple{dollars, MoneyCurrency::usd, view.byNoteUsd, view.countsUsd}}) {
        block->show(cut.side(currency),
                    {.ofShift = cut.cashSessionId.has_value(),
                     .purchasesTotal = cut.purchasesTotal,
                     .live = view.live,
                     .byNote = byNote,
                     .counts = counts,
                     .takenByShiftCuts = takings ? std::optional(takings->of(currency)) : std::nullopt});
    }
    notesField->setVisible(view.live);
    // Must be set before showNoteNeed(), which reads it. A saved cut clears it, so no note is
    // asked for there.
    differs = view.live && cut.hasDifference();
    showNoteNeed();
    const QString notes = cut.notes.value_or(QString());
    setPaperText(*pastNotes, QStringLiteral("Notas: ") + notes);
    // Notes made only of spaces count as none, and the line stays hidden.
    pastNotes->setVisible(!view.live && !notes.trimmed().isEmpty());
}

// Runs at construction, on each change of the notes and at the end of a refill. The `velto::` is
// needed because this member hides the free function of the same name.
void CutPaper::showNoteNeed() {
    velto::showNoteNeed(*notesField, *noteNeeded, differs);
}

void CutPaper::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    arrangeBlocks();
}

// The window can be another one by the time the paper is shown, for example after it was placed in
// its parent, so the width is checked again here.
void CutPaper::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    arrangeBlocks();
}

// Measures the top-level window, not the paper: at 760 px the blocks stand side by side, at 759
// they are stacked.
void CutPaper::arrangeBlocks() {
    const bool sideBySide = window()->width() >= sideBySideFrom;
    const QBoxLayout::Direction wanted = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The spacing is compared too because the layout starts out left to right: on a wide window
    // the direction alone would match at once and the 24 px would not be set. Returning early
    // avoids a new layout pass on every resize step.
    if (blocks->direction() == wanted && blocks->spacing() == (sideBySide ? 24 : 16))
        return;
    blocks->setDirection(wanted);
    blocks->setSpacing(sideBySide ? 24 : 16);
}

} // namespace velto
