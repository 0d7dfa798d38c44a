/*
 * Shows the denominations of one currency with buttons to count pieces, a subtotal per row and a
 * total below. Control goes in a loop through the owner: a press only emits the count it would
 * lead to, and the labels change when the owner calls setCounts() with the new counts. The rows
 * and denomTotal() both follow denominationsOf(), so a denomination added there appears in the pad
 * and in the sum together.
 */
#include "features/caja/denom_pad.h"

#include "core/rounding.h"
#include "widgets/icon_button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int denomValueWidth = 88;
constexpr int denomCountWidth = 36;

QFont denomFont(const QFont& base, QFont::Weight weight, double pointSize = 0) {
    QFont font = base;
    font.setWeight(weight);
    // A size of 0 keeps the size of the base font.
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    return font;
}

// "1000", "0.5": the denomination as the pad's object names carry it.
QString denomKey(double denomination) {
    return QString::number(denomination);
}

} // namespace

const std::vector<double>& denominationsOf(MoneyCurrency currency) {
    // The lists live as long as the program, so callers may keep the reference. Their order is the
    // order of the rows.
    static const std::vector<double> pesos{1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5};
    static const std::vector<double> dollars{100, 50, 20, 10, 5, 1};
    return currency == MoneyCurrency::usd ? dollars : pesos;
}

double denomTotal(MoneyCurrency currency, const DenomCounts& counts) {
    double sum = 0;
    for (const double denomination : denominationsOf(currency)) {
        // Keys are matched as exact doubles, which works because whole numbers and 0.5 have exact
        // binary forms. In pesos, 2 pieces of 500, 3 of 0.5 and 4 of an unlisted 3 give 1000 + 1.5
        // = 1001.5.
        if (const auto found = counts.find(denomination); found != counts.end())
            sum += denomination * found->second;
    }
    return roundMoney(sum);
}

DenomPad::DenomPad(MoneyCurrency currency, QWidget* parent)
    : QWidget(parent)
    , currency(currency) {
    setObjectName(currency == MoneyCurrency::usd ? QStringLiteral("denomPadUsd")
                                                 : QStringLiteral("denomPadMxn"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* rows = new QWidget(this);
    auto* grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    grid->setColumnMinimumWidth(0, denomValueWidth);
    grid->setColumnMinimumWidth(2, denomCountWidth);
    // The subtotal column takes the spare width, while the minimum widths of the value and count
    // columns keep the buttons lined up and still as the digits change.
    grid->setColumnStretch(4, 1);
    for (const double denomination : denominationsOf(currency))
        addRow(denomination, rows);
    column->addWidget(rows);

    auto* divider = new QFrame(this);
    divider->setProperty("veltoRole", QStringLiteral("divider"));
    column->addWidget(divider);
    auto* totalRow = new QHBoxLayout;
    totalRow->setContentsMargins(0, 4, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Total contado"), this);
    caption->setFont(denomFont(caption->font(), QFont::ExtraBold));
    totalRow->addWidget(caption, 1);
    total = new QLabel(this);
    total->setObjectName(QStringLiteral("denomTotal"));
    total->setFont(denomFont(total->font(), QFont::ExtraBold, 16));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalRow->addWidget(total);
    column->addLayout(totalRow);
    // Comes last because it writes into the rows and the total label, which must exist by then;
    // each count starts at 0.
    setCounts({});
}

void DenomPad::addRow(double denomination, QWidget* rows) {
    // The cast is unchecked: rows must already carry a grid layout, as the constructor gives it.
    auto* grid = static_cast<QGridLayout*>(rows->layout());
    const int at = grid->rowCount();
    const QString key = denomKey(denomination);
    auto* value = new QLabel(moneyOf(currency, denomination), rows);
    value->setFont(denomFont(value->font(), QFont::Bold));
    grid->addWidget(value, at, 0);
    auto* minus =
        new IconButton(QStringLiteral("remove_circle_outline"), QStringLiteral("Quitar una pieza"), rows);
    minus->setObjectName(QStringLiteral("denomMinus-") + key);
    grid->addWidget(minus, at, 1);
    auto* count = new QLabel(rows);
    count->setObjectName(QStringLiteral("denomCount-") + key);
    count->setFont(denomFont(count->font(), QFont::ExtraBold));
    count->setAlignment(Qt::AlignCenter);
    grid->addWidget(count, at, 2);
    auto* plus =
        new IconButton(QStringLiteral("add_circle_outline"), QStringLiteral("Sumar una pieza"), rows);
    plus->setObjectName(QStringLiteral("denomPlus-") + key);
    grid->addWidget(plus, at, 3);
    auto* subtotal = new QLabel(rows);
    subtotal->setObjectName(QStringLiteral("denomSubtotal-") + key);
    subtotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(subtotal, at, 4);
    // The denomination is captured by value, since the connection outlives this call.
    connect(minus, &IconButton::clicked, this, [this, denomination] { press(denomination, -1); });
    connect(plus, &IconButton::clicked, this, [this, denomination] { press(denomination, 1); });
    rowsShown.push_back({denomination, count, subtotal});
}

void DenomPad::setCounts(const DenomCounts& counts) {
    // Stored before the loop, because piecesOf() reads the counts from here.
    shown = counts;
    for (const Row& row : rowsShown) {
        const int pieces = piecesOf(row.denomination);
        row.count->setText(QString::number(pieces));
        row.subtotal->setText(moneyOf(currency, roundMoney(row.denomination * pieces)));
    }
    total->setText(moneyOf(currency, denomTotal(currency, shown)));
}

int DenomPad::piecesOf(double denomination) const {
    const auto found = shown.find(denomination);
    return found != shown.end() ? found->second : 0;
}

void DenomPad::press(double denomination, int step) {
    // Clamping turns a minus at 0 into 0 and a plus at 999 into 999. The stored counts stay as
    // they are, so two plus presses from 4 both report 5 unless setCounts() comes between them.
    emit countChanged(denomination, std::clamp(piecesOf(denomination) + step, 0, mostPieces));
}

} // namespace velto
