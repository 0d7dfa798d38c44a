#pragma once

#include "domain/models/cash/cash_session.h"

#include <QFrame>
#include <optional>

class QLabel;
class QPushButton;

namespace velto {

class IconGlyph;

// The card of this computer's cash shift: "Sin turno abierto" with "Abrir turno", or who opened the
// open shift and when.
class ShiftStatus : public QFrame {
    Q_OBJECT

public:
    explicit ShiftStatus(QWidget* parent = nullptr);

    void show(const std::optional<CashSession>& shift);

signals:
    void openRequested();

private:
    IconGlyph* closedIcon;
    IconGlyph* openIcon;
    IconGlyph* checkIcon;
    QLabel* title;
    QLabel* subtitle;
    QPushButton* openButton;
};

} // namespace velto
