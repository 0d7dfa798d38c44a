/*
 * Turns a fixed table of rows into the demonstration catalogue, and builds a combo and a 2x1
 * promotion to go with it. The full catalogue and the top-up come from the same table, the second
 * taking just the flagged rows. Ids are made anew at each call, so the same row has a different id
 * every time and the SKU is what ties copies together. The combo and the promotion refer to
 * articles by id, so those articles must be built first; lastWithSku can find them in a list.
 */
#include "data/demo/demo_catalog.h"

#include "core/ids.h"

namespace velto::demo {

namespace {

// One line of the table, held as plain constants. The texts are UTF-8 bytes until itemOf turns
// them into QString.
struct ItemRow {
    BusinessKind giro;
    ItemKind kind;
    const char* name;
    const char* sku;
    double price;
    MoneyCurrency currency;
    // Which meaning applies follows from `kind`: 15 on the JABON product is pieces in stock, 40 on
    // the CORTE service is minutes.
    int stockOrMinutes; // starting stock of a good, duration of a service
    // Puts the row in topUpItems() as well. It is false on the salon rows and, among the retail
    // ones, true just for USDCHIP.
    bool toppedUp;
};

constexpr BusinessKind retail = BusinessKind::retail;
constexpr BusinessKind salon = BusinessKind::salon;
constexpr BusinessKind clinic = BusinessKind::clinic;
constexpr BusinessKind restaurant = BusinessKind::restaurant;
constexpr BusinessKind cafe = BusinessKind::cafe;
constexpr BusinessKind boutique = BusinessKind::boutique;
constexpr BusinessKind workshop = BusinessKind::workshop;
constexpr BusinessKind pharmacy = BusinessKind::pharmacy;
constexpr ItemKind product = ItemKind::product;
constexpr ItemKind service = ItemKind::service;
constexpr MoneyCurrency mxn = MoneyCurrency::mxn;

// Each SKU must stay unique here, as it is how an article is recognised from one call to the next.
// Names may repeat: the restaurant and the café both have "Reserva de mesa", under RESERVA and
// CAFERES.
constexpr ItemRow rows[] = {
    {retail, product, "Coca-Cola 600 ml", "COCA600", 22, mxn, 24, false},
    {retail, product, "Agua 1 L", "AGUA1L", 12, mxn, 18, false},
    {retail, product, "Pan de caja", "PAN", 45, mxn, 8, false},
    {retail, product, "Leche 1 L", "LECHE", 28, mxn, 12, false},
    {retail, product, "Huevo (kg)", "HUEVO", 52, mxn, 6, false},
    {retail, product, "Sabritas adobadas", "SABRITAS", 18, mxn, 20, false},
    {retail, product, "Dulce enchilado", "DULCE", 8, mxn, 30, false},
    {retail, product, "Chip importado", "USDCHIP", 12, MoneyCurrency::usd, 10, true},
    {salon, product, "Jabón de barra", "JABON", 18, mxn, 15, false},
    {salon, service, "Corte de cabello", "CORTE", 90, mxn, 40, false},
    {salon, service, "Facial", "FACIAL", 450, mxn, 60, false},
    {salon, service, "Manicure", "MANI", 220, mxn, 45, false},
    {clinic, service, "Consulta general", "CONSULTA", 300, mxn, 30, false},
    {clinic, service, "Limpieza dental", "LIMPIEZA", 550, mxn, 45, true},
    {restaurant, product, "Tacos de guisado (3)", "TACOS", 45, mxn, 40, true},
    {restaurant, product, "Quesadilla", "QUESA", 35, mxn, 30, true},
    {restaurant, product, "Agua de jamaica", "AGUAJ", 20, mxn, 25, true},
    {restaurant, product, "Refresco 600 ml", "REFRESCO", 22, mxn, 24, true},
    {restaurant, product, "Flan napolitano", "FLAN", 30, mxn, 12, true},
    {restaurant, service, "Reserva de mesa", "RESERVA", 0, mxn, 90, true},
    {cafe, product, "Café americano", "CAFE", 35, mxn, 40, true},
    {cafe, product, "Cappuccino", "CAPPU", 48, mxn, 30, true},
    {cafe, product, "Panini de jamón", "PANINI", 65, mxn, 16, true},
    {cafe, product, "Rebanada de pastel", "PASTEL", 42, mxn, 10, true},
    {cafe, service, "Reserva de mesa", "CAFERES", 0, mxn, 60, true},
    {boutique, product, "Blusa básica", "BLUSA", 280, mxn, 8, true},
    {boutique, product, "Jeans slim", "JEANS", 520, mxn, 6, true},
    {boutique, product, "Vestido casual", "VESTIDO", 450, mxn, 4, true},
    {workshop, service, "Diagnóstico", "DIAG", 250, mxn, 30, true},
    {workshop, product, "Aceite 5W30", "ACEITE", 380, mxn, 10, true},
    {workshop, product, "Juego de balatas", "BALATA", 620, mxn, 5, true},
    {pharmacy, product, "Paracetamol 500 mg", "PARAC", 28, mxn, 40, true},
    {pharmacy, product, "Suero oral", "SUERO", 22, mxn, 18, true},
    {pharmacy, product, "Vitamina C", "VITA", 45, mxn, 12, true},
    {pharmacy, product, "Gasa estéril", "GASA", 15, mxn, 3, true},
};

CatalogItem itemOf(const ItemRow& row) {
    CatalogItem item(newUuid(), QString::fromUtf8(row.sku), QString::fromUtf8(row.name), row.kind, row.price,
                     row.giro);
    item.priceCurrency = row.currency;
    // Just one of the two fields is set; the other keeps what the CatalogItem constructor gave it.
    // A new kind of row would fall into the stock branch.
    if (row.kind == ItemKind::service)
        item.durationMinutes = row.stockOrMinutes;
    else
        item.stock = row.stockOrMinutes;
    return item;
}

} // namespace

// Items come in table order. Calling this twice gives two sets with equal SKUs and different ids,
// so ids from one set do not fit the other.
std::vector<CatalogItem> catalogItems() {
    std::vector<CatalogItem> items;
    for (const ItemRow& row : rows)
        items.push_back(itemOf(row));
    return items;
}

// Returns every flagged row without looking at what already exists; leaving out the SKUs that are
// present is up to the caller.
std::vector<CatalogItem> topUpItems() {
    std::vector<CatalogItem> items;
    for (const ItemRow& row : rows) {
        if (row.toppedUp)
            items.push_back(itemOf(row));
    }
    return items;
}

// Both ids must belong to the articles actually kept, since they are not checked here. At 35 the
// combo is 5 below its parts bought singly, 22 + 18 = 40 in the table.
CatalogItem bundle(const QString& colaId, const QString& chipsId) {
    CatalogItem combo(newUuid(), QStringLiteral("PACK1"), QStringLiteral("Combo coca + sabritas"),
                      ItemKind::bundle, 35, BusinessKind::retail);
    // The combo carries no stock count of its own.
    combo.stockMode = StockMode::none;
    combo.bundleParts = {BundlePart{colaId, 1}, BundlePart{chipsId, 1}};
    return combo;
}

// The name is fixed text, so itemId should be the id of the DULCE article.
Promo twoForOne(const QString& itemId) {
    Promo promo;
    promo.id = newUuid();
    promo.name = QStringLiteral("2x1 dulce enchilado");
    promo.kind = PromoKind::nx1;
    promo.active = true;
    promo.itemId = itemId;
    promo.percent = 0;
    // Two taken, one paid: a pair of sweets at 8 is meant to cost 8, not 16. The percentage plays
    // no part in this kind and stays 0.
    promo.buyQty = 2;
    promo.payQty = 1;
    promo.exclusive = true;
    return promo;
}

// The result points into `items`, so the vector must outlive it and stay unchanged; passing the
// temporary from catalogItems() would leave it dangling. The search runs from the back, so of two
// articles with one SKU the later wins. Letter case counts.
const CatalogItem* lastWithSku(const std::vector<CatalogItem>& items, const QString& sku) {
    const auto found =
        std::find_if(items.rbegin(), items.rend(), [&](const CatalogItem& item) { return item.sku == sku; });
    return found == items.rend() ? nullptr : &*found;
}

} // namespace velto::demo
