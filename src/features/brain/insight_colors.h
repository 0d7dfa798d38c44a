#pragma once

#include "domain/pervia/insight.h"
#include "theme/velto_theme.h"

#include <QColor>

namespace velto {

// The insights' own colours, the same in the panel, the orb's badge and the day's summary.
inline const QColor insightWarnColor = QColor::fromRgba(0xFFD51BFF);
inline const QColor insightInfoColor = QColor::fromRgba(0xFF00C8FF);

// A critical insight takes the theme's error colour.
inline QColor insightSeverityColor(InsightSeverity severity, const VeltoTheme& theme) {
    switch (severity) {
    case InsightSeverity::critical:
        return theme.colors.error;
    case InsightSeverity::warn:
        return insightWarnColor;
    case InsightSeverity::info:
        break;
    }
    return insightInfoColor;
}

} // namespace velto
