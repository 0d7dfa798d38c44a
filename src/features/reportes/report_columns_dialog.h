#pragma once

#include "features/reportes/report_columns.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

class QWidget;

namespace velto {

// "Columnas de la tabla": a tick box per column, ticked while it is shown; the last one shown stays
// ticked. Completes with the hidden keys on "Aplicar", with nothing on "Cancelar" or any other close.
QCoro::Task<std::optional<QSet<QString>>> askReportColumns(QWidget& screen, std::vector<ReportColumn> columns,
                                                           QSet<QString> hidden);

} // namespace velto
