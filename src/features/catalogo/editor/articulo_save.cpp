/*
 * Checks the edited state and turns it into what the store is to write: the article itself and the
 * extras that go with it. saveRefusal looks at the state alone; builtItem then makes the article,
 * using savedStock for its quantity, and saveExtras takes that built article to decide which
 * initial stock, lots or serials belong to it. The list prices depend on fillListPrices having run
 * earlier, because saveExtras compares each field with the text it was filled with and skips a
 * field that does not exist. Nothing here writes to the store.
 */
#include "features/catalogo/editor/articulo_save.h"

#include "core/blank_text.h"
#include "core/decimal_text.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"
#include "features/catalogo/editor/editor_routines.h"

#include <QUrl>
#include <algorithm>

namespace velto {

namespace {

// fillListPrices and saveExtras both walk this list, so a currency absent from it gets no field
// and is not saved.
constexpr std::array listCurrencies{MoneyCurrency::mxn, MoneyCurrency::usd};

bool isWebLink(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

// Leaves out rows that say nothing usable, without a message: no unit picked, the inventory unit
// itself, or a factor that is unreadable or not above zero. With "pza" as inventory unit, a row of
// "caja" and "12" is kept, while "pza" with "1" and "caja" with "0" are dropped.
std::vector<UnitFactor> savedUnitFactors(const ArticuloEditorState& state) {
    std::vector<UnitFactor> factors;
    for (const UnitFactorDraft& draft : state.unitFactors) {
        const std::optional<double> factor = editorOptionalNumber(draft.factor);
        if (draft.unit.isEmpty() || draft.unit == state.inventoryUnit || !factor || !(*factor > 0))
            continue;
        factors.push_back(UnitFactor{.fromUnit = draft.unit, .factor = *factor});
    }
    return factors;
}

ReplenishmentPolicy savedPolicy(const ArticuloEditorState& state) {
    ReplenishmentPolicy policy;
    // What no control of the editor shows stays as it was.
    if (state.opened) {
        const ReplenishmentPolicy& loaded = state.opened->replenishment;
        policy.coverageDays = loaded.coverageDays;
        policy.leadTimeDays = loaded.leadTimeDays;
        policy.preferredSupplierId = loaded.preferredSupplierId;
        policy.warehouseOverrides = loaded.warehouseOverrides;
    }
    policy.alertsEnabled = state.alertsEnabled;
    policy.minStock = editorOptionalNumber(state.minStock);
    policy.targetStock = editorOptionalNumber(state.targetStock);
    policy.safetyStock = editorOptionalNumber(state.safetyStock);
    policy.reorderPoint = editorOptionalNumber(state.reorderPoint);
    policy.minPurchaseQty = editorOptionalNumber(state.minPurchaseQty);
    policy.purchaseMultiple = editorOptionalNumber(state.purchaseMultiple);
    // Blank pieces are skipped, so "coca, , refresco" gives two aliases and an empty text gives
    // none.
    for (const QString& alias : state.aliases.split(QLatin1Char(','))) {
        if (!alias.trimmed().isEmpty())
            policy.aliases.append(alias.trimmed());
    }
    return policy;
}

// Adds the lots the store holds for the article to those typed but not yet written: stored lots of
// 10 and 5 with a pending one of 2 give 17.
double lotStock(const ArticuloEditorState& state, const VeltoStore& store) {
    double total = 0;
    for (const StockLot& lot : store.lotsOf(state.id))
        total += lot.qty;
    for (const StockLot& lot : state.pendingLots)
        total += lot.qty;
    return total;
}

// Each unsold serial in the store and each pending one counts as one unit; three stored, one of
// them sold, plus two pending give 4.
double serialStock(const ArticuloEditorState& state, const VeltoStore& store) {
    const auto& serials = store.lists().stockSerials;
    const auto unsold = std::ranges::count_if(
        serials, [&](const StockSerial& serial) { return serial.itemId == state.id && !serial.sold; });
    return double(unsold) + double(state.pendingSerials.size());
}

} // namespace

std::optional<QString> saveRefusal(const ArticuloEditorState& state) {
    if (state.name.trimmed().isEmpty())
        return QStringLiteral("Escribe el nombre del artículo");
    if (state.perishable && state.stockMode != StockMode::lot)
        return QStringLiteral("Un producto perecedero debe controlarse por lote");
    const QString link = state.imageUrl.trimmed();
    if (!link.isEmpty() && !isWebLink(link))
        return QStringLiteral("La imagen debe usar un enlace http o https");
    return std::nullopt;
}

// The typed stock counts only for a new article in normal mode. An opened one keeps the stock it
// was opened with, and the lot and serial modes count their records instead. The return after the
// switch serves a value outside the enum.
double savedStock(const ArticuloEditorState& state, const VeltoStore& store) {
    switch (state.stockMode) {
    case StockMode::none:
        return 0;
    case StockMode::normal:
        return state.opened ? state.opened->stock : editorNumber(state.stock);
    case StockMode::lot:
        return lotStock(state, store);
    case StockMode::serial:
        return serialStock(state, store);
    }
    return 0;
}

// The state may still hold values typed before the user changed the kind or stock mode, so each
// field is written only where the final kind allows it. The article is built afresh, not copied
// from the opened one: a field added to CatalogItem must also be carried over here, or saving
// resets it.
CatalogItem builtItem(const ArticuloEditorState& state, const VeltoStore& store) {
    const bool product = state.kind == ItemKind::product;
    const bool tracked = product && state.stockMode != StockMode::none;
    const QString name = state.name.trimmed();
    // An empty SKU takes the name in capitals: "Pan dulce" becomes "PAN DULCE".
    const QString sku = state.sku.trimmed().isEmpty() ? name.toUpper() : state.sku.trimmed();
    // An opened article keeps its own giro even if the store's setting has changed since; only a
    // new one takes the current setting.
    const std::optional<BusinessKind> giro =
        state.opened ? state.opened->giro : std::optional(store.settings().businessKind);
    // The class chosen here, not the one in the state, also decides canBeRecipeComponent below, so
    // an untracked article cannot be a recipe component.
    const InventoryClass inventoryClass = tracked ? state.inventoryClass : InventoryClass::commercial;
    CatalogItem item(state.id, sku, name, state.kind, roundMoney(editorNumber(state.price)), giro,
                     inventoryClass);
    item.category = trimmedOrNone(state.category);
    item.priceCurrency = state.priceCurrency;
    item.stock = product ? roundMoney(savedStock(state, store)) : 0;
    item.durationMinutes =
        state.kind == ItemKind::service ? parseIntegerText(state.minutes.trimmed()) : std::nullopt;
    item.active = state.active;
    item.stockMode = product ? state.stockMode : StockMode::none;
    item.sellFulfillment =
        state.kind == ItemKind::service ? SellFulfillmentMode::serviceNoStock : state.sellFulfillment;
    item.inventoryUnit = state.inventoryUnit;
    item.unitFactors = savedUnitFactors(state);
    item.perishable = product && state.perishable;
    item.expiryWarningDays = state.expiryWarningDays;
    item.imageUrl = trimmedOrNone(state.imageUrl);
    item.showStockInKiosk = state.showStockInKiosk;
    item.cfdiProductServiceCode = trimmedOrNone(state.cfdiProductService);
    item.cfdiUnitCode = state.cfdiUnitCode;
    item.cfdiUnitName = trimmedOrNone(state.cfdiUnitName);
    item.cfdiTaxObject = state.cfdiTaxObject;
    item.cfdiIvaRate = state.cfdiIvaRate;
    item.sellable = state.sellable;
    item.bundleParts = state.kind == ItemKind::bundle ? state.parts : std::vector<BundlePart>{};
    item.supplierPrices = product ? state.supplierPrices : std::vector<ItemSupplierPrice>{};
    // Without tracked stock the limits and aliases are dropped and the policy goes back to its
    // defaults.
    item.replenishment = tracked ? savedPolicy(state) : ReplenishmentPolicy{};
    item.canBeRecipeComponent =
        product && inventoryClass == InventoryClass::finishedGood && state.canBeRecipeComponent;
    return item;
}

// Works from the stored entries as they are now and from the article builtItem returned, whose
// kind and stock mode are already settled.
ItemSaveExtras saveExtras(const ArticuloEditorState& state, const VeltoStore& store,
                          const CatalogItem& built) {
    ItemSaveExtras extras;
    for (const PriceList& list : store.lists().priceLists) {
        for (const MoneyCurrency currency : listCurrencies) {
            const auto field =
                state.listPrices.constFind(ArticuloEditorState::listPriceKey(list.id, currency));
            // The texts are compared, not the numbers: added spaces change nothing, but "12.5"
            // over a filled "12.50" is written again.
            if (field == state.listPrices.cend() || field->text.trimmed() == field->filled.trimmed())
                continue;
            const std::optional<PriceListEntry> existing = store.priceEntry(list.id, state.id, currency);
            const QString text = field->text.trimmed();
            // Emptying a field deletes its stored price; with no stored entry there is nothing to
            // do.
            if (text.isEmpty()) {
                if (existing)
                    extras.deletedPriceEntryIds.append(existing->id);
                continue;
            }
            const std::optional<double> price = editorOptionalNumber(text);
            // An unreadable or negative price is skipped, which leaves the stored one as it was.
            // Zero is accepted.
            if (!price || *price < 0)
                continue;
            PriceListEntry entry;
            // Reusing the stored id makes this a change of that entry instead of a second price
            // for the same list, article and currency.
            entry.id = existing ? existing->id : newUuid();
            entry.priceListId = list.id;
            entry.itemId = state.id;
            entry.price = roundMoney(*price);
            entry.currency = currency;
            extras.savedPrices.push_back(entry);
        }
    }
    // Only a new article hands over a starting quantity, since an opened one keeps its stock.
    if (!state.opened && built.kind == ItemKind::product && built.stockMode == StockMode::normal)
        extras.initialStock = built.stock;
    // Pending lots, and serials below, are handed over for opened articles too. Only the pending
    // ones go, though built.stock already counts them together with the stored ones.
    if (built.kind == ItemKind::product && built.stockMode == StockMode::lot)
        extras.initialLots = state.pendingLots;
    if (built.kind == ItemKind::product && built.stockMode == StockMode::serial)
        extras.initialSerials = state.pendingSerials;
    return extras;
}

void fillListPrices(ArticuloEditorState& state, const VeltoStore& store) {
    for (const PriceList& list : store.lists().priceLists) {
        for (const MoneyCurrency currency : listCurrencies) {
            const QString key = ArticuloEditorState::listPriceKey(list.id, currency);
            // A field already present keeps what the user typed, so calling this again adds only
            // the lists that are new.
            if (state.listPrices.contains(key))
                continue;
            const std::optional<PriceListEntry> entry = store.priceEntry(list.id, state.id, currency);
            const QString text = entry ? QString::number(entry->price, 'f', 2) : QString();
            // Both texts start equal, which marks the field as unchanged: a stored 18.5 gives
            // "18.50" twice, and no stored price gives two empty texts.
            state.listPrices.insert(key, ListPriceField{.text = text, .filled = text});
        }
    }
}

} // namespace velto
