#pragma once

#include "domain/models/customers/appointment.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace velto {

// How one appointment block looks: its status colour, its staff member's bar and its text.
struct BlockLook {
    QColor status;
    QColor staffBar;
    QColor text;
    QString label;
    int maxLines = 8;
    // The block being dragged stays behind, faded.
    bool faded = false;
};

void paintAppointmentBlock(QPainter& painter, const QRectF& rect, const BlockLook& look);

} // namespace velto
