/*
 * Prepares a batch of a finished product: the user chooses product, warehouse and location, types
 * the planned and obtained quantities, and sees which ingredients fall short and the estimated
 * cost. The choice handlers and settlePlace store the chosen ids and fill fields, then call
 * refresh, which redraws the page from those ids, the typed text and the store. fillChoice keeps a
 * vector of ids in step with each combo box, so a row number leads back to its id. submit reads
 * the fields, hands one request to the store and, on success, closes the page if it was pushed.
 */
#include "features/produccion/prepare_batch_page.h"

#include "core/clock.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "domain/units/quantity_format.h"
#include "features/produccion/batch_preview.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace velto {

namespace {

// The label is made without a parent; the layout it is added to gives it one.
QLabel* batchText(const QString& text, const QString& role = {}, const QString& name = {}) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (!role.isEmpty())
        label->setProperty("veltoRole", role);
    return label;
}

QLineEdit* batchField(const QString& name, const QString& placeholder) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    return field;
}

// Fills a choice with texts standing for ids and shows the chosen id; the ids go into `ids`.
void fillChoice(QComboBox& choice, std::vector<QString>& ids,
                const std::vector<std::pair<QString, QString>>& entries,
                const std::optional<QString>& chosen) {
    // Entry and id go in at the same position, which is what lets the activated handlers use the
    // row number as an index into the ids.
    const QSignalBlocker quiet(&choice);
    choice.clear();
    ids.clear();
    for (const auto& [id, text] : entries) {
        choice.addItem(text);
        ids.push_back(id);
    }
    // An id that is no longer among the entries, or no id at all, gives -1, so the box shows no
    // entry. The caller's chosen id is left as it is.
    const auto found = chosen ? std::ranges::find(ids, *chosen) : ids.end();
    choice.setCurrentIndex(found == ids.end() ? -1 : static_cast<int>(found - ids.begin()));
}

// Perishable products count even when their stock is not kept by lot: the expiry button sits
// inside the lot box, so it could not appear if that box were hidden.
bool takesLot(const CatalogItem& item) {
    return item.stockMode == StockMode::lot || item.perishable;
}

// Reads a quantity the store needs, or says which field does not hold a number.
double requiredNumber(const QLineEdit& field, const QString& fieldName) {
    const std::optional<double> value = readTypedNumber(field.text());
    // Thrown so that the catch in submit shows it in the same way as an error from the store.
    if (!value)
        throw std::runtime_error(QStringLiteral("Escribe un número en %1.").arg(fieldName).toStdString());
    return *value;
}

} // namespace

// The products offered on the page: finished goods that keep stock and have an active recipe. The
// items are copied, so the result does not depend on the store's list staying unchanged.
std::vector<CatalogItem> batchProducts(const VeltoStore& store) {
    std::vector<CatalogItem> found;
    for (const CatalogItem& item : store.lists().items) {
        if (item.kind == ItemKind::product && item.stockMode != StockMode::none &&
            item.inventoryClass == InventoryClass::finishedGood && store.activeRecipeFor(item.id) != nullptr)
            found.push_back(item);
    }
    return found;
}

// Splits at line breaks, commas and semicolons, a run of them counting as one: "A1, A2;;A3" gives
// A1, A2 and A3. Pieces left blank after trimming, as from a trailing comma, are dropped; repeated
// serials are kept.
QStringList typedSerials(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[\\n,;]+"));
    QStringList found;
    for (const QString& piece : text.split(separators)) {
        const QString serial = piece.trimmed();
        if (!serial.isEmpty())
            found << serial;
    }
    return found;
}

// Builds the widgets, connects them, lays them out and draws the page once. Choosing the warehouse
// and location is left to settlePlace, which runs from the event loop after construction.
PrepareBatchPage::PrepareBatchPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , offNotice(batchText(QStringLiteral("Esta función está apagada."), QStringLiteral("muted"),
                          QStringLiteral("batchOff")))
    , form(new QWidget)
    , products(new QComboBox)
    , recipeLine(batchText({}, QStringLiteral("muted"), QStringLiteral("batchRecipe")))
    , capacity(batchText({}, {}, QStringLiteral("batchCapacity")))
    , warehouses(new QComboBox)
    , locations(new QComboBox)
    , planned(batchField(QStringLiteral("batchPlanned"), QStringLiteral("Cantidad a preparar")))
    , actual(batchField(QStringLiteral("batchActual"), QStringLiteral("Cantidad realmente obtenida")))
    , lotBox(new QWidget)
    , lotCode(batchField(QStringLiteral("batchLot"), QStringLiteral("Lote del terminado")))
    , expiryButton(new QPushButton)
    , serialBox(new QWidget)
    , serials(new QPlainTextEdit)
    , serialCaption(batchText({}, QStringLiteral("muted"), QStringLiteral("batchSerialCaption")))
    , ingredientsHeading(batchText({}, {}, QStringLiteral("batchIngredientsHeading")))
    , ingredientRows(new QVBoxLayout)
    , costLine(batchText({}, {}, QStringLiteral("batchCost")))
    , registerButton(new QPushButton) {
    setObjectName(QStringLiteral("prepareBatchPage"));
    setWindowTitle(QStringLiteral("Preparar lote"));
    offNotice->setAlignment(Qt::AlignCenter);
    products->setObjectName(QStringLiteral("batchProduct"));
    products->setAccessibleName(QStringLiteral("Qué se producirá"));
    products->setPlaceholderText(QStringLiteral("Elige un producto"));
    warehouses->setObjectName(QStringLiteral("batchWarehouse"));
    warehouses->setAccessibleName(QStringLiteral("Bodega destino"));
    locations->setObjectName(QStringLiteral("batchLocation"));
    locations->setAccessibleName(QStringLiteral("Ubicación destino"));
    capacity->setStyleSheet(QStringLiteral("font-weight: 600;"));
    ingredientsHeading->setStyleSheet(QStringLiteral("font-weight: 800;"));
    costLine->setStyleSheet(QStringLiteral("font-weight: 600;"));
    expiryButton->setObjectName(QStringLiteral("batchExpiry"));
    expiryButton->setProperty("veltoRole", QStringLiteral("text"));
    expiryButton->setAutoDefault(false);
    serials->setObjectName(QStringLiteral("batchSerials"));
    serials->setPlaceholderText(QStringLiteral("Series del terminado"));
    serials->setAccessibleName(serials->placeholderText());
    // The field grows between three and six lines of its own font, with 12 pixels added for its
    // frame and margins.
    const int line = serials->fontMetrics().lineSpacing();
    serials->setMinimumHeight(3 * line + 12);
    serials->setMaximumHeight(6 * line + 12);
    registerButton->setObjectName(QStringLiteral("registerBatch"));
    registerButton->setProperty("veltoRole", QStringLiteral("filled"));
    registerButton->setAutoDefault(false);

    // activated comes only from a choice by the user, so the refilling done by refresh does not
    // lead back here. The same holds for the two boxes below.
    connect(products, &QComboBox::activated, this,
            [this](int index) { chooseProduct(productIds.at(static_cast<std::size_t>(index))); });
    connect(warehouses, &QComboBox::activated, this,
            [this](int index) { chooseWarehouse(warehouseIds.at(static_cast<std::size_t>(index))); });
    connect(locations, &QComboBox::activated, this, [this](int index) {
        locationId = locationIds.at(static_cast<std::size_t>(index));
        refresh();
    });
    // textChanged also fires when code sets the text, which is why chooseProduct blocks these
    // three fields while it fills them. The lot code has no such connection because refresh does
    // not read it.
    connect(planned, &QLineEdit::textChanged, this, &PrepareBatchPage::refresh);
    connect(actual, &QLineEdit::textChanged, this, &PrepareBatchPage::refresh);
    connect(serials, &QPlainTextEdit::textChanged, this, &PrepareBatchPage::refresh);
    connect(expiryButton, &QPushButton::clicked, this, &PrepareBatchPage::pickExpiry);
    connect(registerButton, &QPushButton::clicked, this, [this] { submit(); });

    // The expiry button belongs to the lot box, so hiding the box hides both.
    auto* lots = new QVBoxLayout(lotBox);
    lots->setContentsMargins(0, 0, 0, 0);
    lots->setSpacing(4);
    lots->addWidget(batchText(QStringLiteral("Lote del terminado"), QStringLiteral("muted")));
    lots->addWidget(lotCode);
    lots->addWidget(batchText(QStringLiteral("Sugerido; puedes editarlo"), QStringLiteral("muted")));
    lots->addWidget(expiryButton, 0, Qt::AlignLeft);
    auto* serialColumn = new QVBoxLayout(serialBox);
    serialColumn->setContentsMargins(0, 0, 0, 0);
    serialColumn->setSpacing(4);
    serialColumn->addWidget(serials);
    serialColumn->addWidget(serialCaption);

    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(
        batchText(QStringLiteral("Indica qué vas a preparar. Se descontarán los insumos y entrará el "
                                 "producto terminado a la bodega elegida.")));
    column->addWidget(batchText(QStringLiteral("Qué se producirá"), QStringLiteral("muted")));
    column->addWidget(products);
    column->addWidget(recipeLine);
    column->addWidget(capacity);
    column->addWidget(batchText(QStringLiteral("Bodega destino"), QStringLiteral("muted")));
    column->addWidget(warehouses);
    column->addWidget(batchText(QStringLiteral("Ubicación destino"), QStringLiteral("muted")));
    column->addWidget(locations);
    column->addWidget(batchText(QStringLiteral("Cantidad a preparar"), QStringLiteral("muted")));
    column->addWidget(planned);
    column->addWidget(
        batchText(QStringLiteral("Según la receta se calcularán los insumos."), QStringLiteral("muted")));
    column->addWidget(batchText(QStringLiteral("Cantidad realmente obtenida"), QStringLiteral("muted")));
    column->addWidget(actual);
    column->addWidget(
        batchText(QStringLiteral("Si rindió menos o más, ajústalo aquí."), QStringLiteral("muted")));
    column->addWidget(lotBox);
    column->addWidget(serialBox);
    column->addSpacing(4);
    column->addWidget(ingredientsHeading);
    ingredientRows->setSpacing(2);
    column->addLayout(ingredientRows);
    column->addWidget(costLine);
    column->addSpacing(8);
    column->addWidget(registerButton);
    column->addStretch(1);
    form->setMaximumWidth(720);

    auto* page = new QWidget;
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(offNotice, 1);
    // The form has 100 of 102 parts of the width until it reaches its maximum of 720; from there
    // the two side stretches share the rest and keep it centred.
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addWidget(form, 100);
    centred->addStretch(1);
    stack->addLayout(centred, 1);
    scrollPageOver(*this, page);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
    // After the first frame: the place is made when the business has none.
    QTimer::singleShot(0, this, &PrepareBatchPage::settlePlace);
}

// Chooses the starting warehouse and location, and completes the form if a product is already
// chosen by then. A failure to make the default warehouse is shown, and the method goes on with
// the warehouses there are.
void PrepareBatchPage::settlePlace() {
    try {
        store.ensureDefaultWarehouse();
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
    }
    // Read after ensureDefaultWarehouse, so that a warehouse it has just made is found.
    const auto& all = store.lists().warehouses;
    const auto chosen = std::ranges::find_if(all, &Warehouse::isDefault);
    // The default warehouse comes first, then the first of the list, then none; without a
    // warehouse there is no location either.
    const Warehouse* warehouse = chosen != all.end() ? &*chosen : all.empty() ? nullptr : &all.front();
    warehouseId = warehouse != nullptr ? std::optional(warehouse->id) : std::nullopt;
    const std::optional<WarehouseLocation> place =
        warehouseId ? store.defaultLocationFor(*warehouseId) : std::nullopt;
    locationId = place ? std::optional(place->id) : std::nullopt;
    if (productId) {
        const Recipe* recipe = shownRecipe();
        recipeId = recipe != nullptr ? std::optional(recipe->id) : std::nullopt;
        // Only an empty planned field is filled, so a quantity already typed is not overwritten.
        // Signals are not blocked here, so these changes also run refresh.
        if (recipe != nullptr && planned->text().isEmpty()) {
            planned->setText(quantityText(recipe->expectedYield));
            actual->setText(quantityText(recipe->expectedYield));
        }
        const CatalogItem* item = store.itemById(*productId);
        if (item != nullptr && takesLot(*item))
            lotCode->setText(store.suggestFinishedLotCode(*item));
    }
    refresh();
}

// Once recipeId is set the recipe is looked up by it, so the page keeps the recipe its quantities
// came from even if another becomes the product's active one. Null when there is no product or no
// recipe; callers have to test for it.
const Recipe* PrepareBatchPage::shownRecipe() const {
    if (recipeId)
        return store.recipeById(*recipeId);
    return productId ? store.activeRecipeFor(*productId) : nullptr;
}

// Switches the form to another product and proposes its recipe's yield as both the planned and the
// obtained quantity. `id` may refer into productIds, which refresh clears and refills, so it must
// not be read after that call.
void PrepareBatchPage::chooseProduct(const QString& id) {
    const Recipe* recipe = store.activeRecipeFor(id);
    const CatalogItem* item = store.itemById(id);
    productId = id;
    recipeId = recipe != nullptr ? std::optional(recipe->id) : std::nullopt;
    {
        // Unblocked, each change would run refresh while the form still held part of the previous
        // product's data. One refresh at the end draws the finished state.
        const QSignalBlocker quietPlanned(planned);
        const QSignalBlocker quietActual(actual);
        const QSignalBlocker quietSerials(serials);
        if (recipe != nullptr) {
            planned->setText(quantityText(recipe->expectedYield));
            actual->setText(quantityText(recipe->expectedYield));
        }
        // Serials typed for the previous product do not belong to this one.
        serials->clear();
        if (item != nullptr && takesLot(*item)) {
            lotCode->setText(store.suggestFinishedLotCode(*item));
        } else {
            // submit sends the lot code and expiry whether or not their box is visible, so a
            // product without lots must not inherit them from the one before.
            lotCode->clear();
            expiry.reset();
        }
    }
    refresh();
}

// A location belongs to one warehouse, so the old one is replaced with the new warehouse's
// default, or with none. As in chooseProduct, `id` may refer into a vector that refresh refills.
void PrepareBatchPage::chooseWarehouse(const QString& id) {
    warehouseId = id;
    const std::optional<WarehouseLocation> place = store.defaultLocationFor(id);
    locationId = place ? std::optional(place->id) : std::nullopt;
    refresh();
}

// Refills the three boxes from the store and selects the current ids again. Locations come last
// and depend on the chosen warehouse; warehouses that are not active are not offered.
void PrepareBatchPage::refreshChoices() {
    std::vector<std::pair<QString, QString>> entries;
    for (const CatalogItem& item : batchProducts(store))
        entries.emplace_back(item.id, item.name);
    fillChoice(*products, productIds, entries, productId);
    entries.clear();
    for (const Warehouse& warehouse : store.lists().warehouses) {
        if (warehouse.active)
            entries.emplace_back(warehouse.id, warehouse.name);
    }
    fillChoice(*warehouses, warehouseIds, entries, warehouseId);
    entries.clear();
    for (const WarehouseLocation& location : store.locationsOf(warehouseId.value_or(QString())))
        entries.emplace_back(location.id, location.pathLabel());
    fillChoice(*locations, locationIds, entries, locationId);
}

// Redraws the page from its state and may run at any moment, also on each key typed. It never sets
// the text of the planned, actual or serials field; doing so would fire textChanged and call it
// again.
void PrepareBatchPage::refresh() {
    const bool on = store.settings().preparesProducts;
    offNotice->setVisible(!on);
    form->setVisible(on);
    // With the function off only the notice is visible, so the rest is not worked out.
    if (!on)
        return;
    refreshChoices();
    const VeltoTheme& theme = VeltoTheme::of(this);
    const Recipe* recipe = shownRecipe();
    recipeLine->setVisible(recipe != nullptr);
    if (recipe != nullptr)
        recipeLine->setText(
            QStringLiteral("Receta v%1 · rinde %2")
                .arg(recipe->version)
                .arg(formatQtyWithUnit(recipe->expectedYield, recipe->yieldUnit, store.state().unitLabels)));
    const std::optional<ProductionCapacity> limit =
        productId ? store.productionCapacityFor(*productId) : std::nullopt;
    capacity->setVisible(limit.has_value());
    if (limit) {
        const bool enough = limit->maxUnits > 0;
        capacity->setText(
            enough ? QStringLiteral("Con lo que hay puedes preparar hasta %1 (limita: %2).")
                         .arg(batchQty(limit->maxUnits), limit->limitingIngredient)
                   : QStringLiteral("Ahora no alcanza (limita: %1).").arg(limit->limitingIngredient));
        // This replaces the label's whole style sheet, so the weight set in the constructor is
        // repeated along with the colour.
        capacity->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;")
                                    .arg((enough ? theme.colors.primary : theme.colors.error).name()));
    }
    const CatalogItem* item = productId ? store.itemById(*productId) : nullptr;
    lotBox->setVisible(item != nullptr && takesLot(*item));
    // Shown inside the lot box, for perishable products only; a product kept by lot that does not
    // perish shows just the code.
    expiryButton->setVisible(item != nullptr && item->perishable);
    expiryButton->setText(expiry ? QStringLiteral("Caduca ") + formatDayKey(*expiry)
                                 : QStringLiteral("Caducidad (obligatoria)"));
    expiryButton->setIcon(materialIcon(QStringLiteral("event"), theme.colors.primary));
    serialBox->setVisible(item != nullptr && item->stockMode == StockMode::serial);
    const std::optional<double> obtained = readTypedNumber(actual->text());
    // Used for the caption alone: 11.6 obtained reads as 12 serials. Text that does not read, or
    // anything that rounds below 1, gives the general sentence without a count.
    const double units = obtained ? std::round(*obtained) : 0.0;
    serialCaption->setText(units < 1 ? QStringLiteral("Una serie por unidad producida.")
                                     : QStringLiteral("Una serie por unidad (%1).").arg(units, 0, 'f', 0));
    refreshPreview(recipe);
}

void PrepareBatchPage::refreshPreview(const Recipe* recipe) {
    // takeAt hands the layout item over to the caller, and deleting the item does not delete its
    // widget, so both are deleted here.
    while (QLayoutItem* row = ingredientRows->takeAt(0)) {
        delete row->widget();
        delete row;
    }
    // A planned quantity that does not read counts as 0, for which previewBatch gives no rows;
    // heading and cost are then hidden.
    const BatchPreview preview =
        recipe != nullptr ? previewBatch(store, *recipe, readTypedNumber(planned->text()).value_or(0.0))
                          : BatchPreview{};
    const bool any = !preview.rows.empty();
    ingredientsHeading->setVisible(any);
    costLine->setVisible(any);
    const qsizetype missing = preview.shortCount();
    ingredientsHeading->setText(missing > 0
                                    ? QStringLiteral("Insumos a consumir · %1 con faltante").arg(missing)
                                    : QStringLiteral("Insumos a consumir"));
    const VeltoTheme& theme = VeltoTheme::of(this);
    for (const PreviewRow& shown : preview.rows) {
        auto* row = new QWidget;
        row->setObjectName(shown.ok ? QStringLiteral("ingredientOk") : QStringLiteral("ingredientShort"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto* mark = new QLabel;
        mark->setPixmap(materialIcon(shown.ok ? QStringLiteral("check_circle") : QStringLiteral("error"),
                                     shown.ok ? theme.colors.primary : theme.colors.error)
                            .pixmap(18));
        line->addWidget(mark, 0, Qt::AlignTop);
        auto* text = batchText(shown.text, {}, QStringLiteral("ingredientText"));
        line->addWidget(text, 1);
        ingredientRows->addWidget(row);
    }
    costLine->setText(QStringLiteral("Costo estimado del lote: ") + money().format(preview.estimatedCost) +
                      (preview.estimated
                           ? QStringLiteral(" (algunos precios son estimados, no margen definitivo).")
                           : QString()));
    registerButton->setText(busy ? QStringLiteral("Registrando…") : QStringLiteral("Registrar preparación"));
    // Any short ingredient blocks registering. Without a recipe or a planned quantity there are no
    // rows and nothing counts as missing, so the button stays enabled and submit can say what has
    // to be filled in.
    registerButton->setEnabled(!busy && missing == 0);
}

void PrepareBatchPage::pickExpiry() {
    // The page comes in as a parameter because parameters are kept in the coroutine's frame, while
    // captures would live in the lambda object, which is gone once this statement ends. The
    // QPointer turns null if the page is destroyed while the dialog is open.
    [](QPointer<PrepareBatchPage> self) -> QCoro::Task<> {
        const DateTime moment = now();
        const QString title = QStringLiteral("Caducidad del lote terminado");
        const QDate first = moment.date();
        const QDate last = moment.addDays(3650).date();
        // The dialog starts at the expiry already chosen, or 30 days ahead when there is none.
        const QDate start = self->expiry ? self->expiry->date() : moment.addDays(30).date();
        const std::optional<QDate> day = co_await pickDate(*self, title, first, last, start);
        // Nothing changes when the page no longer exists or when no day came back.
        if (self && day) {
            self->expiry = DateTime::local(day->year(), day->month(), day->day());
            self->refresh();
        }
    }(this);
}

// Registers the batch from what the form holds at this moment. Errors from reading the fields and
// from the store are both kept in `failure` and shown after the try block; the typed values stay,
// so the user can correct them and try again.
QCoro::Task<> PrepareBatchPage::submit() {
    const Recipe* recipe = shownRecipe();
    if (recipe == nullptr || !warehouseId) {
        showMessage(this, QStringLiteral("Completa producto y bodega."));
        co_return;
    }
    const QPointer<QWidget> self(this);
    // busy stays set until the outcome is known, so a refresh that runs meanwhile keeps the button
    // disabled and a second registration cannot start from it.
    busy = true;
    refresh();
    std::optional<QString> failure;
    std::optional<ProductionBatch> saved;
    try {
        BatchRequest request;
        request.recipe = *recipe;
        request.plannedQty = requiredNumber(*planned, QStringLiteral("Cantidad a preparar"));
        request.actualQty = requiredNumber(*actual, QStringLiteral("Cantidad realmente obtenida"));
        request.warehouseId = *warehouseId;
        request.locationId = locationId;
        const QString code = lotCode->text().trimmed();
        // A blank code is sent as no code at all, not as empty text.
        request.lotCode = code.isEmpty() ? std::nullopt : std::optional(code);
        request.expiresAt = expiry;
        request.serials = typedSerials(serials->toPlainText());
        saved = store.prepareBatch(request);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    // Tested before any member is touched again, because the page may have gone away while the
    // store worked.
    if (!stillShown(self))
        co_return;
    // Cleared before the refresh calls below, which would otherwise leave the button disabled.
    busy = false;
    if (failure) {
        showMessage(this, *failure);
        refresh();
        co_return;
    }
    showMessage(
        this, QStringLiteral("Listo: %1 de %2. Costo unitario %3.")
                  .arg(batchQty(saved->actualQty), saved->finishedItemName, money().format(saved->unitCost)));
    // Looks up through the parents for the pushed page that holds this one and finishes it. When
    // there is none, the page stays open and is redrawn with the stock the batch has left.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* pushed = qobject_cast<PushedPage*>(above)) {
            pushed->finish();
            co_return;
        }
    }
    refresh();
}

} // namespace velto
