/*
 * Keeps three SAT code tables in memory and answers membership and label questions about them. The
 * public methods pick a table and pass it to one of two helpers: find does the exact search, and
 * labelled builds display text on top of it. The tables are constants, so the spans handed out
 * stay valid for the whole run and no call changes any state.
 */
#include "domain/fiscal/cfdi_catalog.h"

#include <algorithm>
#include <array>

namespace velto {

namespace {

// The declared size must equal the number of rows: too many rows don't compile, but too few leave
// trailing entries whose code and label are null pointers.
constexpr std::array<CfdiCatalogEntry, 22> regimeTable{{
    {"601", "General de Ley PM"},
    {"603", "Personas Morales con Fines no Lucrativos"},
    {"605", "Sueldos y Salarios e Ingresos Asimilados a Salarios"},
    {"606", "Arrendamiento"},
    {"607", "Régimen de Enajenación o Adquisición de Bienes"},
    {"608", "Demás ingresos"},
    {"610", "Residentes en el Extranjero sin EP en México"},
    {"611", "Ingresos por Dividendos"},
    {"612", "Persona fisica actividad empresarial"},
    {"614", "Ingresos por intereses"},
    {"615", "Régimen de los ingresos por obtención de premios"},
    {"616", "Sin obligaciones fiscales"},
    {"620", "Sociedades Cooperativas de Producción"},
    {"621", "Incorporacion Fiscal"},
    {"622", "Actividades Agrícolas, Ganaderas, Silvícolas y Pesqueras"},
    {"623", "Opcional para Grupos de Sociedades"},
    {"624", "Coordinados"},
    {"625", "Plataformas Tecnológicas"},
    {"626", "RESICO"},
    {"628", "Hidrocarburos"},
    {"629", "De los Regímenes Fiscales Preferentes"},
    {"630", "Enajenación de acciones en bolsa de valores"},
}};

// Validation accepts exactly the codes listed here, so adding or removing a row changes which
// receptors pass, not just which choices can be shown.
constexpr std::array<CfdiCatalogEntry, 24> useTable{{
    {"G01", "Adquisicion de mercancias"},
    {"G02", "Devoluciones, descuentos o bonificaciones"},
    {"G03", "Gastos en general"},
    {"I01", "Construcciones"},
    {"I02", "Mobiliario y equipo de oficina"},
    {"I03", "Equipo de transporte"},
    {"I04", "Equipo de cómputo"},
    {"I05", "Dados, troqueles, moldes, matrices y herramental"},
    {"I06", "Comunicaciones telefónicas"},
    {"I07", "Comunicaciones satelitales"},
    {"I08", "Otra maquinaria y equipo"},
    {"D01", "Honorarios médicos, dentales y gastos hospitalarios"},
    {"D02", "Gastos médicos por incapacidad o discapacidad"},
    {"D03", "Gastos funerales"},
    {"D04", "Donativos"},
    {"D05", "Intereses reales por créditos hipotecarios"},
    {"D06", "Aportaciones voluntarias al SAR"},
    {"D07", "Primas por seguros de gastos médicos"},
    {"D08", "Transportación escolar obligatoria"},
    {"D09", "Depósitos en cuentas para el ahorro"},
    {"D10", "Pagos por servicios educativos"},
    {"S01", "Sin efectos fiscales"},
    {"CP01", "Pagos"},
    {"CN01", "Nómina"},
}};

// The codes have gaps, for example from "06" to "08", so a row's position can't be used to work
// out its code.
constexpr std::array<CfdiCatalogEntry, 22> paymentFormTable{{
    {"01", "Efectivo"},
    {"02", "Cheque nominativo"},
    {"03", "Transferencia electrónica de fondos"},
    {"04", "Tarjeta de crédito"},
    {"05", "Monedero electrónico"},
    {"06", "Dinero electrónico"},
    {"08", "Vales de despensa"},
    {"12", "Dación en pago"},
    {"13", "Pago por subrogación"},
    {"14", "Pago por consignación"},
    {"15", "Condonación"},
    {"17", "Compensación"},
    {"23", "Novación"},
    {"24", "Confusión"},
    {"25", "Remisión de deuda"},
    {"26", "Prescripción o caducidad"},
    {"27", "A satisfacción del acreedor"},
    {"28", "Tarjeta de débito"},
    {"29", "Tarjeta de servicios"},
    {"30", "Aplicación de anticipos"},
    {"31", "Intermediario pagos"},
    {"99", "Por definir"},
}};

// Returns a pointer into the table itself, or null when no entry has the code; the caller doesn't
// own it.
const CfdiCatalogEntry* find(std::span<const CfdiCatalogEntry> table, QStringView code) {
    // The comparison is case-sensitive, so "g03" doesn't match "G03". Latin-1 is enough for the
    // codes, which are plain ASCII. The scan is linear, over at most 24 rows.
    const auto found = std::ranges::find_if(
        table, [code](const CfdiCatalogEntry& entry) { return code == QLatin1String(entry.code); });
    return found == table.end() ? nullptr : &*found;
}

QString labelled(std::span<const CfdiCatalogEntry> table, const QString& code) {
    const CfdiCatalogEntry* entry = find(table, code);
    // "626" becomes "626 RESICO", while an unknown "999" comes back as "999". The labels hold
    // accented letters, so they are decoded as UTF-8, unlike the codes.
    return entry ? code + QLatin1Char(' ') + QString::fromUtf8(entry->label) : code;
}

} // namespace

std::span<const CfdiCatalogEntry> CfdiCatalog::regimes() {
    return regimeTable;
}

std::span<const CfdiCatalogEntry> CfdiCatalog::uses() {
    return useTable;
}

std::span<const CfdiCatalogEntry> CfdiCatalog::paymentForms() {
    return paymentFormTable;
}

// Callers must trim first: " 601" isn't found, and neither is an empty code.
bool CfdiCatalog::isRegime(QStringView code) {
    return find(regimeTable, code) != nullptr;
}

bool CfdiCatalog::isUse(QStringView code) {
    return find(useTable, code) != nullptr;
}

QString CfdiCatalog::regimeLabel(const QString& code) {
    return labelled(regimeTable, code);
}

QString CfdiCatalog::useLabel(const QString& code) {
    return labelled(useTable, code);
}

// A code that the table skips, such as "07", comes back unchanged, so old or foreign values still
// show something.
QString CfdiCatalog::paymentFormLabel(const QString& code) {
    return labelled(paymentFormTable, code);
}

} // namespace velto
