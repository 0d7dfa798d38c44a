/*
 * Lays out the buttons for cash moves and cuts in two flowing rows and turns each click into a
 * signal. The kind of move or type of cut travels with the signal, so one listener can serve
 * several buttons; nothing is recorded or cut here. The owner calls setState() to say which
 * buttons can be pressed.
 */
#include "features/reportes/cortes/cut_actions.h"

#include "features/reportes/cortes/cut_button.h"
#include "widgets/flow_layout.h"

#include <QVBoxLayout>

namespace velto {

namespace {

CutButton* cutActionButton(const QString& name, const QString& text, const QString& icon, const QString& role,
                           QWidget* parent) {
    auto* button = new CutButton(text, icon, role, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

CutActions::CutActions(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cutActions"));
    auto* moves = new FlowLayout(8, Qt::AlignLeft);
    auto* cuts = new FlowLayout(8, Qt::AlignLeft);
    // The helper takes its surroundings by reference, which is fine while the constructor runs;
    // the click handler outlives it and so copies the kind.
    const auto addMove = [&](const QString& name, const QString& text, const QString& icon,
                             CashMoveKind kind) {
        CutButton* button = cutActionButton(name, text, icon, QString(), this);
        connect(button, &QPushButton::clicked, this, [this, kind] { emit moveRequested(kind); });
        moves->addWidget(button);
        shiftButtons.push_back(button);
    };
    addMove(QStringLiteral("fundButton"), QStringLiteral("Fondo"), QStringLiteral("savings"),
            CashMoveKind::fund);
    addMove(QStringLiteral("cashInButton"), QStringLiteral("Entrada"), QStringLiteral("south_west"),
            CashMoveKind::cashIn);
    addMove(QStringLiteral("cashOutButton"), QStringLiteral("Retiro"), QStringLiteral("north_east"),
            CashMoveKind::cashOut);

    const auto addCut = [&](const QString& name, const QString& text, const QString& role, CashCutType type) {
        CutButton* button = cutActionButton(name, text, QString(), role, this);
        connect(button, &QPushButton::clicked, this, [this, type] { emit cutRequested(type); });
        cuts->addWidget(button);
        return button;
    };
    // X and Y join the move buttons in the group that depends on an open shift.
    shiftButtons.push_back(addCut(QStringLiteral("cutXButton"), QStringLiteral("X  consultar"),
                                  QStringLiteral("filled"), CashCutType::x));
    shiftButtons.push_back(
        addCut(QStringLiteral("cutYButton"), QStringLiteral("Y  cerrar turno"), QString(), CashCutType::y));
    // Kept out of that group, because its permission is given separately and a day can be closed
    // with no shift open.
    zButton = addCut(QStringLiteral("cutZButton"), QStringLiteral("Z  día"), QString(), CashCutType::z);

    // Print and PDF are in neither group, so setState() leaves them as they are.
    CutButton* print = cutActionButton(QStringLiteral("printCutButton"), QStringLiteral("Imprimir"),
                                       QStringLiteral("print"), QString(), this);
    connect(print, &QPushButton::clicked, this, &CutActions::printRequested);
    cuts->addWidget(print);
    CutButton* share = cutActionButton(QStringLiteral("shareCutButton"), QStringLiteral("PDF"),
                                       QStringLiteral("picture_as_pdf"), QString(), this);
    connect(share, &QPushButton::clicked, this, &CutActions::shareRequested);
    cuts->addWidget(share);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(moves);
    column->addLayout(cuts);
}

// The two flags are independent: with false and true, the moves, X and Y are disabled while Z can
// be pressed.
void CutActions::setState(bool shiftOpen, bool zAllowed) {
    for (QPushButton* button : shiftButtons)
        button->setEnabled(shiftOpen);
    zButton->setEnabled(zAllowed);
}

} // namespace velto
