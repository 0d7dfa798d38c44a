/*
 * Describes the columns of each report kind and tracks which ones are hidden. One function per
 * kind builds its layout, and reportLayout() serves them from a table indexed by the kind's
 * number. Rows store their cells by position, so moving, adding or removing a column here requires
 * the same change where that kind's rows are built. Hidden sets hold keys, not positions:
 * ReportColumnChoice edits a copy of one set, and visibleColumns() applies a set to a list of
 * columns.
 */
#include "features/reportes/report_columns.h"

#include <algorithm>

namespace velto {

namespace {

// Keys are plain ASCII literals, so reading them as Latin-1 is exact; labels arrive as QString
// because many carry accents.
ReportColumn reportTextColumn(const char* key, const QString& label) {
    return {QString::fromLatin1(key), label, false};
}

ReportColumn reportNumberColumn(const char* key, const QString& label) {
    return {QString::fromLatin1(key), label, true};
}

// The order of this list is both the display order and the cell order: "date" is cell 0, "qty"
// cell 7 and "status" cell 10. The closing empty list says that sales rows hold no cell beyond
// their columns.
ReportLayout salesReportLayout() {
    return {QStringLiteral("Ventas"),
            {reportTextColumn("date", QStringLiteral("Fecha")),
             reportTextColumn("folio", QStringLiteral("Folio")),
             reportTextColumn("item", QStringLiteral("Artículo")),
             reportTextColumn("category", QStringLiteral("Categoría")),
             reportTextColumn("customer", QStringLiteral("Cliente")),
             reportTextColumn("cashier", QStringLiteral("Cajero")),
             reportTextColumn("currency", QStringLiteral("Moneda")),
             reportNumberColumn("qty", QStringLiteral("Cantidad")),
             reportNumberColumn("unit", QStringLiteral("Precio unitario")),
             reportNumberColumn("amount", QStringLiteral("Importe")),
             reportTextColumn("status", QStringLiteral("Estatus"))},
            {}};
}

ReportLayout purchasesReportLayout() {
    return {QStringLiteral("Compras"),
            {reportTextColumn("date", QStringLiteral("Fecha")),
             reportTextColumn("reference", QStringLiteral("Referencia")),
             reportTextColumn("supplier", QStringLiteral("Proveedor")),
             reportTextColumn("item", QStringLiteral("Artículo")),
             reportTextColumn("category", QStringLiteral("Categoría")),
             reportTextColumn("warehouse", QStringLiteral("Bodega")),
             reportNumberColumn("qty", QStringLiteral("Cantidad")),
             reportNumberColumn("unit", QStringLiteral("Costo unitario")),
             reportNumberColumn("amount", QStringLiteral("Importe"))},
            {}};
}

// "lines" and "pending" are keys of this report alone; the order's number sits under "reference",
// the key purchases use for their own reference.
ReportLayout purchaseOrdersReportLayout() {
    return {QStringLiteral("Órdenes de compra"),
            {reportTextColumn("date", QStringLiteral("Fecha")),
             reportTextColumn("reference", QStringLiteral("Orden")),
             reportTextColumn("supplier", QStringLiteral("Proveedor")),
             reportTextColumn("status", QStringLiteral("Estado")),
             reportTextColumn("currency", QStringLiteral("Moneda")),
             reportNumberColumn("lines", QStringLiteral("Artículos")),
             reportNumberColumn("pending", QStringLiteral("Pendiente")),
             reportNumberColumn("amount", QStringLiteral("Importe"))},
            {}};
}

// Quantities are split over "in" and "out", so no column has the key "qty". It is listed as an
// unshown key instead, which puts it in the cell after the last column. Here "reference" is headed
// "Usuario": the same key can have another header in another report, so look cells up by key and
// not by label.
ReportLayout kardexReportLayout() {
    return {QStringLiteral("Kardex de inventario"),
            {reportTextColumn("date", QStringLiteral("Fecha")),
             reportTextColumn("type", QStringLiteral("Movimiento")),
             reportTextColumn("item", QStringLiteral("Artículo")),
             reportTextColumn("category", QStringLiteral("Categoría")),
             reportTextColumn("warehouse", QStringLiteral("Bodega")),
             reportTextColumn("location", QStringLiteral("Ubicación")),
             reportTextColumn("lot", QStringLiteral("Lote")),
             reportTextColumn("serial", QStringLiteral("Serie")),
             reportTextColumn("reference", QStringLiteral("Usuario")),
             reportNumberColumn("in", QStringLiteral("Entrada")),
             reportNumberColumn("out", QStringLiteral("Salida"))},
            {QStringLiteral("qty")}};
}

ReportLayout stockByLocationReportLayout() {
    return {QStringLiteral("Existencia por bodega"),
            {reportTextColumn("item", QStringLiteral("Artículo")),
             reportTextColumn("category", QStringLiteral("Categoría")),
             reportTextColumn("warehouse", QStringLiteral("Bodega")),
             reportTextColumn("location", QStringLiteral("Ubicación")),
             reportNumberColumn("qty", QStringLiteral("Existencia")),
             reportTextColumn("mode", QStringLiteral("Modo"))},
            {}};
}

ReportLayout lowStockReportLayout() {
    return {QStringLiteral("Inventario bajo"),
            {reportTextColumn("item", QStringLiteral("Artículo")),
             reportTextColumn("category", QStringLiteral("Categoría")),
             reportNumberColumn("qty", QStringLiteral("Existencia")),
             reportNumberColumn("min", QStringLiteral("Mínimo")),
             reportTextColumn("status", QStringLiteral("Estado"))},
            {}};
}

ReportLayout expiryReportLayout() {
    return {QStringLiteral("Caducidades"),
            {reportTextColumn("item", QStringLiteral("Artículo")),
             reportTextColumn("lot", QStringLiteral("Lote")),
             reportTextColumn("expires", QStringLiteral("Caducidad")),
             reportNumberColumn("days", QStringLiteral("Días")),
             reportNumberColumn("qty", QStringLiteral("Cantidad")),
             reportTextColumn("warehouse", QStringLiteral("Bodega")),
             reportTextColumn("status", QStringLiteral("Estado"))},
            {}};
}

ReportLayout slowMovingReportLayout() {
    return {QStringLiteral("Sin movimiento"),
            {reportTextColumn("item", QStringLiteral("Artículo")),
             reportTextColumn("category", QStringLiteral("Categoría")),
             reportNumberColumn("qty", QStringLiteral("Existencia")),
             reportTextColumn("status", QStringLiteral("Estado"))},
            {}};
}

ReportLayout productionReportLayout() {
    return {QStringLiteral("Producción"),
            {reportTextColumn("date", QStringLiteral("Fecha")),
             reportTextColumn("item", QStringLiteral("Producto")),
             reportTextColumn("lot", QStringLiteral("Lote")),
             reportTextColumn("user", QStringLiteral("Usuario")),
             reportTextColumn("warehouse", QStringLiteral("Bodega")),
             reportNumberColumn("planned", QStringLiteral("Planeado")),
             reportNumberColumn("qty", QStringLiteral("Producido")),
             reportNumberColumn("unit", QStringLiteral("Costo unitario")),
             reportNumberColumn("amount", QStringLiteral("Costo total")),
             reportTextColumn("recipe", QStringLiteral("Receta"))},
            {}};
}

// "product" is the finished article and "item" the ingredient used for it, while in the production
// report "item" is the finished article.
ReportLayout consumptionReportLayout() {
    return {QStringLiteral("Consumo de insumos"),
            {reportTextColumn("date", QStringLiteral("Fecha")),
             reportTextColumn("product", QStringLiteral("Producto")),
             reportTextColumn("item", QStringLiteral("Insumo")),
             reportTextColumn("lot", QStringLiteral("Lote")),
             reportTextColumn("warehouse", QStringLiteral("Bodega")),
             reportNumberColumn("qty", QStringLiteral("Cantidad")),
             reportNumberColumn("unit", QStringLiteral("Costo unitario")),
             reportNumberColumn("amount", QStringLiteral("Importe"))},
            {}};
}

// The key "category" holds the limiting ingredient here, not an article's category.
ReportLayout capacityReportLayout() {
    return {QStringLiteral("Capacidad de preparación"),
            {reportTextColumn("item", QStringLiteral("Producto")),
             reportNumberColumn("qty", QStringLiteral("Puedes preparar")),
             reportTextColumn("category", QStringLiteral("Lo que limita")),
             reportTextColumn("status", QStringLiteral("Estado"))},
            {}};
}

// The position in this array is the numeric value of the ReportKind, so the order must match the
// enumerators. A new kind needs an entry here and a larger array size, here as well as in
// reportLayout() and HiddenReportColumns. The first entry is the overview's empty layout.
std::array<ReportLayout, 12> everyReportLayout() {
    return {ReportLayout{},
            salesReportLayout(),
            purchasesReportLayout(),
            purchaseOrdersReportLayout(),
            kardexReportLayout(),
            stockByLocationReportLayout(),
            lowStockReportLayout(),
            expiryReportLayout(),
            slowMovingReportLayout(),
            productionReportLayout(),
            consumptionReportLayout(),
            capacityReportLayout()};
}

} // namespace

// Columns are searched first, then the unshown keys, whose positions continue after the columns.
// In the kardex, with 11 columns, "in" gives 9, "qty" gives 11 + 0 = 11, and "folio" gives -1.
// Callers must test for -1 before using the result as an index.
qsizetype ReportLayout::cellOf(const QString& key) const {
    const auto column = std::ranges::find(columns, key, &ReportColumn::key);
    if (column != columns.end())
        return column - columns.begin();
    const qsizetype unshown = unshownKeys.indexOf(key);
    return unshown < 0 ? -1 : qsizetype(columns.size()) + unshown;
}

// The kind is used as an index without a range check, so its value must be below 12.
const ReportLayout& reportLayout(ReportKind kind) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls build nothing.
    static const std::array<ReportLayout, 12> layouts = everyReportLayout();
    return layouts[static_cast<std::size_t>(kind)];
}

// Returns copies in the original order. A hidden key that matches no column has no effect, and
// hiding every key gives an empty list.
std::vector<ReportColumn> visibleColumns(const std::vector<ReportColumn>& columns,
                                         const QSet<QString>& hidden) {
    std::vector<ReportColumn> shown;
    std::ranges::copy_if(columns, std::back_inserter(shown),
                         [&](const ReportColumn& column) { return !hidden.contains(column.key); });
    return shown;
}

// The reference points into this object, so a later set() for the same kind changes what it shows;
// copy the set to keep the earlier state.
const QSet<QString>& HiddenReportColumns::of(ReportKind kind) const {
    return hiddenByKind[static_cast<std::size_t>(kind)];
}

// Replaces the kind's whole set and does not merge, so the caller passes every key that is to stay
// hidden.
void HiddenReportColumns::set(ReportKind kind, QSet<QString> hidden) {
    hiddenByKind[static_cast<std::size_t>(kind)] = std::move(hidden);
}

// Both arguments are taken by value and moved in, so edits to the choice do not reach the set the
// caller copied from.
ReportColumnChoice::ReportColumnChoice(std::vector<ReportColumn> columns, QSet<QString> hidden)
    : all(std::move(columns))
    , hiddenKeys(std::move(hidden)) {}

// Showing a column has no condition. Hiding needs more than one column shown and a key that
// belongs to a column. With three columns and two hidden, hiding the third changes nothing and
// answers true, which tells the caller to put its tick back.
bool ReportColumnChoice::setShown(const QString& key, bool shown) {
    if (shown)
        hiddenKeys.remove(key);
    else if (shownCount() > 1 && std::ranges::find(all, key, &ReportColumn::key) != all.end())
        hiddenKeys.insert(key);
    return isShown(key);
}

// Counts the columns instead of subtracting the size of the hidden set, because that set may hold
// keys without a column: 8 columns with "lot" and one unknown key hidden leave 7 shown, not 6.
qsizetype ReportColumnChoice::shownCount() const {
    return std::ranges::count_if(all, [&](const ReportColumn& column) { return isShown(column.key); });
}

} // namespace velto
