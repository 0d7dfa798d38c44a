/*
 * Works out the amounts of one invoice line and turns the result into a key-value map and back.
 * Only build() calculates; fromMap and toMap carry the amounts over unchanged, so a saved line
 * keeps its figures even if prices, rates or the rounding change later.
 */
#include "domain/models/invoices/fiscal_concept_snapshot.h"

#include "core/rounding.h"
#include "domain/support/map_reader.h"

namespace velto {

FiscalConceptSnapshot FiscalConceptSnapshot::build(qint64 lineIndex, const QString& itemId,
                                                   const QString& claveProdServ, const QString& claveUnidad,
                                                   const std::optional<QString>& unidad,
                                                   const QString& description, double cantidad,
                                                   double valorUnitario, const QString& objetoImp,
                                                   double ivaRate) {
    FiscalConceptSnapshot snapshot;
    snapshot.lineIndex = lineIndex;
    snapshot.itemId = itemId;
    snapshot.claveProdServ = claveProdServ.trimmed();
    snapshot.claveUnidad = claveUnidad.trimmed();
    snapshot.unidad = unidad;
    snapshot.description = description.trimmed();
    snapshot.cantidad = cantidad;
    snapshot.valorUnitario = valorUnitario;
    snapshot.objetoImp = objetoImp.trimmed();
    // The base is rounded before the tax is taken from it, so the IVA can be recalculated from the
    // stored base and rate.
    snapshot.base = roundMoney(cantidad * valorUnitario);
    // The rate is kept even if the tax object means that no IVA is charged, so a rate above 0
    // doesn't prove that there is tax; look at ivaAmount.
    snapshot.ivaRate = ivaRate;
    // The code is compared as stored, so a code typed with blanks around it is still taxed.
    snapshot.ivaAmount =
        snapshot.objetoImp == QLatin1String("02") ? roundMoney(snapshot.base * ivaRate) : 0.0;
    // The parts are already rounded, but adding doubles can leave a tiny binary remainder, which
    // this last rounding removes.
    snapshot.importe = roundMoney(snapshot.base + snapshot.ivaAmount + snapshot.iepsAmount);
    return snapshot;
}

// Takes the amounts as they stand in the map and doesn't check that they add up. A missing amount
// becomes 0 and isn't derived from the others, and codes aren't trimmed here as they are in
// build().
FiscalConceptSnapshot FiscalConceptSnapshot::fromMap(const Map& map) {
    const MapReader r(map);
    FiscalConceptSnapshot snapshot;
    snapshot.lineIndex = r.optInteger(u"lineIndex", 0);
    snapshot.itemId = r.optText(u"itemId");
    snapshot.claveProdServ = r.optText(u"claveProdServ");
    snapshot.claveUnidad = r.optText(u"claveUnidad");
    snapshot.unidad = r.optTextOrNone(u"unidad");
    snapshot.description = r.optText(u"description");
    snapshot.cantidad = r.optNumber(u"cantidad", 0);
    snapshot.valorUnitario = r.optNumber(u"valorUnitario", 0);
    snapshot.descuento = r.optNumber(u"descuento", 0);
    snapshot.objetoImp = r.optText(u"objetoImp");
    snapshot.base = r.optNumber(u"base", 0);
    snapshot.ivaRate = r.optNumber(u"ivaRate", 0);
    snapshot.ivaAmount = r.optNumber(u"ivaAmount", 0);
    snapshot.iepsRate = r.optNumber(u"iepsRate", 0);
    snapshot.iepsAmount = r.optNumber(u"iepsAmount", 0);
    snapshot.importe = r.optNumber(u"importe", 0);
    return snapshot;
}

Map FiscalConceptSnapshot::toMap() const {
    return MapWriter()
        .add(QStringLiteral("lineIndex"), lineIndex)
        .add(QStringLiteral("itemId"), itemId)
        .add(QStringLiteral("claveProdServ"), claveProdServ)
        .add(QStringLiteral("claveUnidad"), claveUnidad)
        .add(QStringLiteral("unidad"), unidad)
        .add(QStringLiteral("description"), description)
        .add(QStringLiteral("cantidad"), cantidad)
        .add(QStringLiteral("valorUnitario"), valorUnitario)
        .add(QStringLiteral("descuento"), descuento)
        .add(QStringLiteral("objetoImp"), objetoImp)
        .add(QStringLiteral("base"), base)
        .add(QStringLiteral("ivaRate"), ivaRate)
        .add(QStringLiteral("ivaAmount"), ivaAmount)
        .add(QStringLiteral("iepsRate"), iepsRate)
        .add(QStringLiteral("iepsAmount"), iepsAmount)
        .add(QStringLiteral("importe"), importe)
        .take();
}

} // namespace velto
