/*
 * Builds the row that explains the calendar's blocks: a coloured dot and a label for each group of
 * statuses, then the mark for extra services. The colours are written out here, so they have to be
 * kept in step with what appointmentStatusColor returns.
 */
#include "features/citas/calendar_legend.h"

#include "widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velto {

namespace {

constexpr int legendDotSize = 10;
constexpr int legendSpacing = 16;

QWidget* legendEntry(QColor color, const QString& text, QWidget* parent) {
    auto* entry = new QWidget(parent);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Twice the pixels at a device pixel ratio of 2 make a dot of 10 logical pixels from 20 real
    // ones, which stays sharp on dense screens.
    QPixmap dot(legendDotSize * 2, legendDotSize * 2);
    dot.setDevicePixelRatio(2);
    // A new pixmap has undefined content, and the corners around the circle must stay see-through.
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, legendDotSize, legendDotSize));
    // Painting has to end before the pixmap is handed to the label.
    painter.end();
    auto* mark = new QLabel(entry);
    mark->setPixmap(dot);
    row->addWidget(mark);
    row->addWidget(new QLabel(text, entry));
    return entry;
}

} // namespace

QWidget* calendarLegend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("calendarLegend"));
    auto* flow = new FlowLayout(legendSpacing, Qt::AlignLeft, legend);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(legendEntry(QColor(0xFFFF9800), QStringLiteral("Por confirmar"), legend));
    flow->addWidget(legendEntry(QColor(0xFF4CAF50), QStringLiteral("Confirmada"), legend));
    flow->addWidget(legendEntry(QColor(0xFF2196F3), QStringLiteral("En atención / cobrada"), legend));
    flow->addWidget(legendEntry(QColor(0xFF9E9E9E), QStringLiteral("Cancelada / no asistió"), legend));
    flow->addWidget(new QLabel(QStringLiteral("✦ Servicios extra"), legend));
    return legend;
}

} // namespace velto
