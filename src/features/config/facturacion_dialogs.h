#pragma once

#include "features/config/negocio_fiscal_fields.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

// "Emisor": the issuer's data starting from `shown`; the fields as typed when "Guardar" closes it,
// none otherwise.
QCoro::Task<std::optional<NegocioFiscalFields>> askIssuer(QWidget* parent, NegocioFiscalFields shown);

// "Control de facturación": the internal series starting from `series`; the text as typed when
// "Guardar" closes it, none otherwise.
QCoro::Task<std::optional<QString>> askFiscalSeries(QWidget* parent, QString series);

} // namespace velto
