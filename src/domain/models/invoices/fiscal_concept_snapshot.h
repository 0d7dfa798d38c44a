#pragma once

#include "quarnel/api/value.h"

#include <QString>
#include <optional>

namespace velto {

// One concept line of an invoice, frozen as it was when the invoice was prepared. The Spanish
// names follow the CFDI 4.0 attributes.
class FiscalConceptSnapshot {
public:
    qint64 lineIndex = 0; // position of the ticket line, from 0
    QString itemId;
    QString claveProdServ;
    QString claveUnidad;
    std::optional<QString> unidad;
    QString description;
    double cantidad = 0;
    double valorUnitario = 0;
    double descuento = 0;
    QString objetoImp; // "01" to "06"
    double base = 0;
    double ivaRate = 0; // fraction: 0.16 for 16 %
    double ivaAmount = 0;
    double iepsRate = 0;
    double iepsAmount = 0;
    double importe = 0; // base plus taxes

    // The concept of one ticket line. Codes are stored trimmed; IVA is charged only for tax object
    // "02". Callers pass "" for a missing code and 0 for a missing rate.
    static FiscalConceptSnapshot build(qint64 lineIndex, const QString& itemId, const QString& claveProdServ,
                                       const QString& claveUnidad, const std::optional<QString>& unidad,
                                       const QString& description, double cantidad, double valorUnitario,
                                       const QString& objetoImp, double ivaRate);

    static FiscalConceptSnapshot fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    bool operator==(const FiscalConceptSnapshot&) const = default;
};

} // namespace velto
