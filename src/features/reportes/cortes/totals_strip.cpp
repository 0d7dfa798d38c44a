/*
 * Draws a tinted grid with one line per currency and four amounts in each. The constructor builds
 * the lines through addLine(), which returns the value labels by position; show() later writes
 * into those same labels. The position in the arrays is what ties a caption, an object name and an
 * amount together.
 */
#include "features/reportes/cortes/totals_strip.h"

#include "core/format.h"
#include "features/reportes/cortes/cut_labels.h"
#include "features/reportes/cortes/cut_texts.h"
#include "theme/velto_theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velto {

namespace {

// Used both for the grid's first column and for the headings in it, so the two currency lines
// start their amounts at the same place.
constexpr int totalsLabelColumn = 72;
// The order is shared with `totalsNames` and with the indexes in showTotals(). The withdrawal has
// to stay last, because addLine() and show() find it by being the last.
const std::array<QString, 4> totalsCaptions{QStringLiteral("Contado"), QStringLiteral("Calculado"),
                                            QStringLiteral("Diferencia"), QStringLiteral("Retiro")};
// Endings for object names: with the prefix "totalsMxn" the first cell becomes "totalsMxnCounted".
const std::array<QString, 4> totalsNames{QStringLiteral("Counted"), QStringLiteral("Calculated"),
                                         QStringLiteral("Difference"), QStringLiteral("Withdrawal")};

// The withdrawal comes as its own argument because it can differ from the one stored in the side.
void showTotals(const std::array<QLabel*, 4>& values, const CashSide& side, double withdrawal,
                const MoneyFormat& format) {
    values[0]->setText(format.format(side.counted));
    values[1]->setText(format.format(side.calculated));
    values[2]->setText(format.format(side.difference));
    values[3]->setText(format.format(withdrawal));
    // The strip's warning is a fixed red, unlike the blocks' theme error colour.
    const QString warning = differsByACent(side.difference) ? QStringLiteral("color: #B42318;") : QString();
    // Setting a style sheet makes Qt restyle the label, so it is done only when the warning
    // appears or goes.
    if (values[2]->styleSheet() != warning)
        values[2]->setStyleSheet(warning);
}

} // namespace

TotalsStrip::TotalsStrip(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("totalsStrip"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnMinimumWidth(0, totalsLabelColumn);
    for (int column = 1; column <= 4; ++column)
        grid->setColumnStretch(column, 1);
    // The grid must already be installed here, since addLine() gets it back through layout().
    mxnValues = addLine(QStringLiteral("PESOS"), QStringLiteral("totalsMxn"), 0);
    usdValues = addLine(QStringLiteral("DÓLARES"), QStringLiteral("totalsUsd"), 1);
}

TotalsStrip::LineValues TotalsStrip::addLine(const QString& label, const QString& namePrefix, int row) {
    auto* grid = static_cast<QGridLayout*>(layout());
    QLabel* heading = cutLabel(label, 11, 800, this);
    heading->setFixedWidth(totalsLabelColumn);
    grid->addWidget(heading, row, 0, Qt::AlignVCenter);
    LineValues values{};
    for (std::size_t cell = 0; cell < values.size(); ++cell) {
        auto* holder = new QWidget(this);
        auto* stack = new QVBoxLayout(holder);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        QLabel* caption = cutLabel(totalsCaptions[cell], 10, 600, holder);
        caption->setProperty("veltoRole", QStringLiteral("muted"));
        // The withdrawal captions are kept, one per currency, because show() rewords them; the
        // other captions stay fixed.
        if (cell == values.size() - 1) {
            caption->setObjectName(namePrefix + QStringLiteral("WithdrawalCaption"));
            withdrawalCaptions.push_back(caption);
        }
        values[cell] = cutLabel(QString(), 13, 800, holder);
        values[cell]->setObjectName(namePrefix + totalsNames[cell]);
        stack->addWidget(caption);
        stack->addWidget(values[cell]);
        // Shifted by one, as column 0 holds the currency heading.
        grid->addWidget(holder, row, int(cell) + 1);
    }
    return values;
}

void TotalsStrip::show(const CashCut& cut, const std::optional<ShiftCutTakings>& takings) {
    // With a withdrawal of 1500 of which shift cuts took 1000, the strip shows 500. Without
    // takings it shows the stored 1500.
    const auto withdrawal = [&](MoneyCurrency currency) {
        return takings ? takings->takenAtCut(cut, currency) : cut.side(currency).withdrawal;
    };
    showTotals(mxnValues, cut.mxn, withdrawal(MoneyCurrency::mxn), money());
    showTotals(usdValues, cut.usd, withdrawal(MoneyCurrency::usd), moneyUsd());
    // Both lines change caption together, even if the shift cuts took money in only one currency.
    const QString caption = takings ? QStringLiteral("Retiro Z") : totalsCaptions.back();
    for (QLabel* withdrawalCaption : withdrawalCaptions) {
        if (withdrawalCaption->text() != caption)
            withdrawalCaption->setText(caption);
    }
}

void TotalsStrip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 14, 14);
    // The colour is read from the theme at each paint and not stored.
    painter.fillPath(box, withOpacity(VeltoTheme::of(this).colors.primary, 0.06));
    QFrame::paintEvent(event);
}

} // namespace velto
