#pragma once

#include "domain/enums/cash_enums.h"

#include <QWidget>

class QPushButton;

namespace velto {

// The action panel of the live cut: the three cash moves, the three cuts, print and PDF.
class CutActions : public QWidget {
    Q_OBJECT

public:
    explicit CutActions(QWidget* parent = nullptr);

    // The moves, X and Y need the user's own open shift; Z follows the store's say alone.
    void setState(bool shiftOpen, bool zAllowed);

signals:
    void moveRequested(CashMoveKind kind);
    void cutRequested(CashCutType type);
    void printRequested();
    void shareRequested();

private:
    std::vector<QPushButton*> shiftButtons;
    QPushButton* zButton = nullptr;
};

} // namespace velto
