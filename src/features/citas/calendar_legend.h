#pragma once

class QWidget;

namespace velto {

// The colours of the blocks and the mark of extra services, in a wrapping row.
QWidget* calendarLegend(QWidget* parent);

} // namespace velto
