#pragma once

#include <QColor>

namespace velto {

// The insights' own colours: a warning's dot and the orb's badge, and an informative insight's dot.
inline const QColor perviaWarnColor = QColor::fromRgba(0xFFD51BFF);
inline const QColor perviaInfoColor = QColor::fromRgba(0xFF00C8FF);

} // namespace velto
