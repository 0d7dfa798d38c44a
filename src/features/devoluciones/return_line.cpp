/*
 * Shows one returnable line and reports what the user asks of it, without deciding anything
 * itself. The minus and plus buttons and the serial check boxes only emit signals; the owner works
 * out the new choice and hands it back through `showChoice` and `showRefund`. The quantity label
 * therefore changes only when the owner calls back, not when a button is pressed. The constructor
 * builds the stepper first, so the widgets those two methods write to exist before either can be
 * called.
 */
#include "features/devoluciones/return_line.h"

#include "domain/units/quantity_format.h"
#include "widgets/icon_button.h"
#include "widgets/labels/elided_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velto {

ReturnLine::ReturnLine(const QString& title, const QString& subtitle, bool listsSerials,
                       const std::vector<Serial>& serials, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* name = new ElidedLabel(this, 2);
    name->setObjectName(QStringLiteral("returnLineTitle"));
    name->setFullText(title);
    texts->addWidget(name);
    auto* price = new QLabel(subtitle, this);
    price->setObjectName(QStringLiteral("returnLineSubtitle"));
    price->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(price);
    refund = new QLabel(this);
    refund->setObjectName(QStringLiteral("returnLineRefund"));
    // Hidden until `showRefund` gets an amount, so an untouched line takes no extra height.
    refund->hide();
    texts->addWidget(refund);
    row->addLayout(texts, 1);
    row->addWidget(stepper());
    column->addLayout(row);

    // The heading appears even when `serials` is empty, which tells the user that the line was
    // sold with serials although none is left to tick.
    if (listsSerials)
        addSerials(serials, *column);
}

void ReturnLine::showChoice(double chosenQty, const QStringList& chosenSerials, bool canLower,
                            bool canRaise) {
    qty->setText(formatQtyPlain(chosenQty));
    minus->setEnabled(canLower);
    plus->setEnabled(canRaise);
    for (const auto& [serialId, box] : serialBoxes) {
        // Setting a box from here must not look like a click: without the blocker `toggled` would
        // send `serialToggled` to the owner, which would change its choice and call back in the
        // middle of this loop. When a step down from 3 to 2 drops a serial, its box is cleared
        // quietly.
        const QSignalBlocker quiet(box);
        box->setChecked(chosenSerials.contains(serialId));
    }
}

void ReturnLine::showRefund(const QString& amount) {
    refund->setText(QStringLiteral("Devuelve ") + amount);
    // An empty amount hides the whole label, so the prefix set above never shows alone.
    refund->setVisible(!amount.isEmpty());
}

QWidget* ReturnLine::raiseButton() const {
    return plus;
}

// Builds the minus, quantity and plus group and fills the three member pointers, so it has to run
// before `showChoice` or `raiseButton` is used.
QWidget* ReturnLine::stepper() {
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    minus = new IconButton(QStringLiteral("remove"), QStringLiteral("Uno menos"), box);
    minus->setObjectName(QStringLiteral("returnLineMinus"));
    qty = new QLabel(box);
    qty->setObjectName(QStringLiteral("returnLineQty"));
    qty->setAlignment(Qt::AlignCenter);
    // Keeps the buttons from shifting as short quantities change width, for example from 1 to 1.5.
    qty->setMinimumWidth(32);
    QFont bold = qty->font();
    bold.setBold(true);
    qty->setFont(bold);
    plus = new IconButton(QStringLiteral("add"), QStringLiteral("Uno más"), box);
    plus->setObjectName(QStringLiteral("returnLinePlus"));
    row->addWidget(minus);
    row->addWidget(qty);
    row->addWidget(plus);
    connect(minus, &QToolButton::clicked, this, &ReturnLine::lowerRequested);
    connect(plus, &QToolButton::clicked, this, &ReturnLine::raiseRequested);
    return box;
}

void ReturnLine::addSerials(const std::vector<Serial>& serials, QLayout& column) {
    auto* heading = new QLabel(QStringLiteral("Series a devolver (exactas):"), this);
    heading->setObjectName(QStringLiteral("returnLineSerialsHeading"));
    heading->setProperty("veltoRole", QStringLiteral("muted"));
    QFont small = heading->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    heading->setFont(small);
    column.addWidget(heading);
    for (const Serial& serial : serials) {
        auto* box = new QCheckBox(serial.text, this);
        box->setObjectName(QStringLiteral("returnSerial_") + serial.id);
        // The id is copied into the handler because `serial` is a reference into the caller's
        // list, which need not outlive the constructor.
        connect(box, &QCheckBox::toggled, this,
                [this, id = serial.id](bool chosen) { emit serialToggled(id, chosen); });
        // Kept with its id so that `showChoice` can match each box against the chosen serials.
        serialBoxes.emplace_back(serial.id, box);
        column.addWidget(box);
    }
}

} // namespace velto
