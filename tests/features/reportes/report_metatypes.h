#pragma once

#include "menu/report_kind.h"

#include <QMetaType>

// The report kind in the reports tests' data columns, declared once for the area's unity units.
Q_DECLARE_METATYPE(velto::ReportKind)
