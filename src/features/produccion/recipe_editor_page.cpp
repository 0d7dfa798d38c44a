/*
 * Edits a recipe as a draft and saves it as a new version. The typed fields, the chosen ids and
 * the draft lines hold the state; widgets are redrawn from it. User actions change the draft and
 * then call refresh, which refills the choices, works out the costs from workingRecipe and lets
 * refreshRows match one IngredientRow to each line by position. The recipe in force is loaded
 * once, just after construction, through a zero timer. The two dialogs are awaited in coroutines,
 * which check that the page is still shown before they touch it again. Saving reads the fields
 * anew, and more strictly than the live preview does.
 */
#include "features/produccion/recipe_editor_page.h"

#include "core/format.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "domain/production/component_availability.h"
#include "domain/production/recipe_components.h"
#include "domain/units/unit_conversion.h"
#include "features/produccion/batch_preview.h"
#include "features/produccion/ingredient_row.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"
#include "widgets/typed_input.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace velto {

namespace {

// These are the result codes of the duplicate dialog's actions. The answer can also be empty,
// which matches none of them and is handled like a cancel.
enum DuplicateAnswer { duplicateCancelled, duplicateGoToExisting, duplicateMerge };

// The role is set only when given, so a label without one carries no such property for the style
// to match.
QLabel* editorText(const QString& text, const QString& role = {}, const QString& name = {}) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (!role.isEmpty())
        label->setProperty("veltoRole", role);
    return label;
}

// The input hint only steers on-screen keyboards and does not restrict what can be typed, so the
// text still has to be read through readTypedNumber or typedOrZero.
QLineEdit* editorField(const QString& name, const QString& text, const QString& label) {
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    field->setAccessibleName(label);
    field->setPlaceholderText(label);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

// The three statuses that stop a batch leave the switch and take the error colour below. There is
// no default branch, so a compiler that checks enum switches can point out a status added later.
QColor availabilityColour(const VeltoTheme& theme, ComponentAvailabilityStatus status) {
    switch (status) {
    case ComponentAvailabilityStatus::sufficient:
        return theme.colors.onSurfaceVariant;
    case ComponentAvailabilityStatus::lowMin:
        // A theme may leave the tertiary colour unset, in which case the secondary one marks the
        // low stock.
        return theme.colors.tertiary.isValid() ? theme.colors.tertiary : theme.colors.secondary;
    case ComponentAvailabilityStatus::notTracked:
        return theme.colors.outline;
    case ComponentAvailabilityStatus::notEnoughForOneBatch:
    case ComponentAvailabilityStatus::empty:
    case ComponentAvailabilityStatus::noConversion:
        break;
    }
    return theme.colors.error;
}

// Lets the preview go on while a field is empty or half typed: "" counts as 0. saveVersion uses it
// only for the two overheads and refuses an unreadable yield or quantity instead.
double typedOrZero(const QString& text) {
    return readTypedNumber(text).value_or(0.0);
}

} // namespace

// Builds the widgets, connects them and draws an empty draft. The recipe in force comes later,
// from loadActiveRecipe.
RecipeEditorPage::RecipeEditorPage(VeltoStore& store, std::optional<QString> product, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , productId(std::move(product))
    , save(new QPushButton(QStringLiteral("Guardar versión")))
    , products(new QComboBox)
    , yield(editorField(QStringLiteral("recipeYield"), QStringLiteral("1"), QStringLiteral("Rendimiento")))
    , units(new QComboBox)
    , places(new QComboBox)
    , costLine(editorText({}, QStringLiteral("muted"), QStringLiteral("recipeCost")))
    , extrasToggle(new QToolButton)
    , extras(new QWidget)
    , fixedCost(editorField(QStringLiteral("recipeFixedCost"), QStringLiteral("0"),
                            QStringLiteral("Costo fijo por lote")))
    , percent(editorField(QStringLiteral("recipePercent"), QStringLiteral("0"),
                          QStringLiteral("% sobre costo de ingredientes")))
    , notes(new QPlainTextEdit)
    , columnTitles(new QWidget)
    , lineScroll(new QScrollArea)
    , lineList(new QVBoxLayout)
    , firstLine(new QPushButton(QStringLiteral("Agregar primer insumo"))) {
    setObjectName(QStringLiteral("recipeEditorPage"));
    save->setObjectName(QStringLiteral("saveRecipe"));
    save->setProperty("veltoRole", QStringLiteral("filled"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, [this] { saveVersion(); });
    products->setObjectName(QStringLiteral("recipeProductChoice"));
    products->setAccessibleName(QStringLiteral("Producto terminado"));
    products->setPlaceholderText(QStringLiteral("Producto terminado"));
    // activated fires only for a choice made by the user, so refilling the list in refresh does
    // not come back here. The index is looked up in productIds, which must keep the same order as
    // the list. Changing the product keeps the lines already drafted.
    connect(products, &QComboBox::activated, this, [this](int index) {
        productId = productIds.at(static_cast<std::size_t>(index));
        refresh();
    });
    // textEdited is not emitted by setText, so loadActiveRecipe can fill the fields one after
    // another without a redraw for each.
    connect(yield, &QLineEdit::textEdited, this, &RecipeEditorPage::refresh);
    units->setObjectName(QStringLiteral("recipeYieldUnit"));
    units->setAccessibleName(QStringLiteral("Unidad"));
    // The list shows labels, while the unit's code travels as item data; an entry without a code
    // falls back to "pza".
    connect(units, &QComboBox::activated, this, [this](int index) {
        const QString code = units->itemData(index).toString();
        yieldUnit = code.isEmpty() ? QStringLiteral("pza") : code;
        refresh();
    });
    places->setObjectName(QStringLiteral("recipePlace"));
    places->setAccessibleName(QStringLiteral("Bodega consulta"));
    // The entry for the whole business carries an empty id, which is kept as no warehouse. The
    // choice affects only the availability shown in the rows and is not part of the saved recipe.
    connect(places, &QComboBox::activated, this, [this](int index) {
        const QString id = places->itemData(index).toString();
        availabilityWarehouseId = id.isEmpty() ? std::nullopt : std::optional(id);
        refresh();
    });
    fixedCost->setObjectName(QStringLiteral("recipeFixedCost"));
    connect(fixedCost, &QLineEdit::textEdited, this, &RecipeEditorPage::refresh);
    connect(percent, &QLineEdit::textEdited, this, &RecipeEditorPage::refresh);
    fixedCost->addAction(
        materialIcon(QStringLiteral("attach_money"), VeltoTheme::of(this).colors.onSurfaceVariant),
        QLineEdit::LeadingPosition);
    notes->setObjectName(QStringLiteral("recipeNotes"));
    notes->setPlaceholderText(QStringLiteral("Notas"));
    notes->setAccessibleName(QStringLiteral("Notas"));
    // Limits the field to about two lines of text, with 14 pixels more for its frame and margins.
    notes->setMaximumHeight(2 * notes->fontMetrics().lineSpacing() + 14);
    extrasToggle->setObjectName(QStringLiteral("recipeExtrasToggle"));
    extrasToggle->setText(QStringLiteral("Indirectos y notas (opcional)"));
    extrasToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    extrasToggle->setCheckable(true);
    extrasToggle->setAutoRaise(true);
    markSectionToggle(*extrasToggle);
    // The section starts folded, in step with the toggle, which starts unchecked; from then on its
    // toggled signal sets the visibility.
    extras->setVisible(false);
    connect(extrasToggle, &QToolButton::toggled, extras, &QWidget::setVisible);
    firstLine->setObjectName(QStringLiteral("recipeFirstLine"));
    firstLine->setProperty("veltoRole", QStringLiteral("filled"));
    firstLine->setAutoDefault(false);
    connect(firstLine, &QPushButton::clicked, this, &RecipeEditorPage::addLine);

    auto* extrasColumn = new QVBoxLayout(extras);
    extrasColumn->setContentsMargins(0, 0, 0, 0);
    extrasColumn->addWidget(fixedCost);
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(percent, 1);
    percentRow->addWidget(new QLabel(QStringLiteral("%")));
    extrasColumn->addLayout(percentRow);
    extrasColumn->addWidget(notes);

    auto* card = new QFrame;
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(16, 12, 16, 12);
    cardColumn->setSpacing(6);
    cardColumn->addWidget(editorText(QStringLiteral("Producto terminado"), QStringLiteral("muted")));
    cardColumn->addWidget(products);
    auto* yieldRow = new QHBoxLayout;
    auto* yieldBox = new QVBoxLayout;
    yieldBox->addWidget(editorText(QStringLiteral("Rendimiento"), QStringLiteral("muted")));
    yieldBox->addWidget(yield);
    auto* unitBox = new QVBoxLayout;
    unitBox->addWidget(editorText(QStringLiteral("Unidad"), QStringLiteral("muted")));
    unitBox->addWidget(units);
    auto* placeBox = new QVBoxLayout;
    placeBox->addWidget(editorText(QStringLiteral("Bodega consulta"), QStringLiteral("muted")));
    placeBox->addWidget(places);
    placeBox->addWidget(editorText(QStringLiteral("Sólo informativo"), QStringLiteral("muted")));
    yieldRow->addLayout(yieldBox, 1);
    yieldRow->addLayout(unitBox, 1);
    yieldRow->addLayout(placeBox, 1);
    cardColumn->addLayout(yieldRow);
    cardColumn->addWidget(costLine);
    cardColumn->addWidget(extrasToggle, 0, Qt::AlignLeft);
    cardColumn->addWidget(extras);

    columnTitles->setObjectName(QStringLiteral("recipeColumnTitles"));
    auto* titles = new QHBoxLayout(columnTitles);
    titles->setContentsMargins(16, 0, 16, 0);
    // The numbers are stretch shares, 11 in total, so "Insumo" gets about 3/11 of the free width
    // and "Cantidad" 1/11.
    const std::pair<const char*, int> headers[] = {{"Insumo", 3}, {"Tipo", 2},           {"Cantidad", 1},
                                                   {"Unidad", 1}, {"Disponibilidad", 3}, {"Costo", 1}};
    for (const auto& [text, stretch] : headers)
        titles->addWidget(editorText(QString::fromUtf8(text), QStringLiteral("muted")), stretch);
    titles->addSpacing(36);

    auto* listContent = new QWidget;
    auto* listColumn = new QVBoxLayout(listContent);
    listColumn->setContentsMargins(8, 0, 8, 0);
    lineList->setSpacing(4);
    listColumn->addLayout(lineList);
    listColumn->addSpacing(24);
    // The scroll area widens its content to the viewport, so this stretch takes up the spare
    // height and keeps a few rows together at the top.
    listColumn->addStretch(1);
    lineScroll->setObjectName(QStringLiteral("recipeLines"));
    lineScroll->setFrameShape(QFrame::NoFrame);
    lineScroll->setWidgetResizable(true);
    lineScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lineScroll->setWidget(listContent);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 12);
    auto* add = new QPushButton(QStringLiteral("Agregar insumo"));
    add->setObjectName(QStringLiteral("recipeAddLine"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &RecipeEditorPage::addLine);
    auto* missing = new QPushButton(QStringLiteral("¿Falta un artículo?"));
    missing->setObjectName(QStringLiteral("recipeMissingArticle"));
    missing->setProperty("veltoRole", QStringLiteral("text"));
    missing->setAutoDefault(false);
    connect(missing, &QPushButton::clicked, this, [this] { showExcludedHelp(); });
    bottom->addWidget(add);
    bottom->addWidget(missing);
    bottom->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 0);
    layout->setSpacing(8);
    layout->addWidget(card);
    layout->addWidget(columnTitles);
    layout->addWidget(lineScroll, 1);
    // Shares the middle of the page with the line list; refreshRows shows the button while there
    // are no lines and the list otherwise.
    layout->addWidget(firstLine, 1, Qt::AlignCenter);
    layout->addLayout(bottom);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
    // Runs once control is back in the event loop, after the caller has finished setting the page
    // up. With the page as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, &RecipeEditorPage::loadActiveRecipe);
}

// Measures the window, not the page, so margins or panels around the page don't count. Until the
// page is placed in a window, window() is the page itself, which is why resizeEvent asks again.
bool RecipeEditorPage::wide() const {
    return window()->width() >= wideFrom;
}

void RecipeEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool isWide = wide();
    // Must keep the same condition as the end of refreshRows, or the titles would come and go
    // depending on which of the two ran last. Only the arrangement changes here; the figures need
    // no new calculation.
    columnTitles->setVisible(isWide && !lines.empty());
    for (IngredientRow* row : rows)
        row->arrange(isWide);
}

// Appends to the lines without clearing them, so it is meant to run once, on an empty draft.
// Without a product or a recipe in force the fields keep their starting values: yield 1 and no
// overheads.
void RecipeEditorPage::loadActiveRecipe() {
    // The store's default warehouse is only a starting point and does not replace one chosen
    // before this runs.
    if (!availabilityWarehouseId) {
        if (const std::optional<Warehouse> fallback = store.defaultWarehouse())
            availabilityWarehouseId = fallback->id;
    }
    const Recipe* recipe = productId ? store.activeRecipeFor(*productId) : nullptr;
    if (recipe != nullptr) {
        yield->setText(quantityText(recipe->expectedYield));
        fixedCost->setText(quantityText(recipe->fixedOverheadCost));
        percent->setText(quantityText(recipe->ingredientPercentOverhead));
        yieldUnit = recipe->yieldUnit;
        notes->setPlainText(recipe->notes.value_or(QString()));
        for (const RecipeLine& line : recipe->lines) {
            const CatalogItem* item = store.itemById(line.itemId);
            // A loaded line takes its article's id as key, while addLine makes keys that start
            // with "new_". If the store no longer knows the article, the line is kept without one,
            // and then counts neither for costs nor for saving until an article is picked.
            lines.push_back({.key = line.itemId,
                             .item = item != nullptr ? std::optional(*item) : std::nullopt,
                             .qtyText = quantityText(line.qty),
                             .unit = line.unit});
        }
    }
    refresh();
}

// A lenient picture of the draft, used for the cost line only: unreadable numbers count as zero
// and lines without an article are left out. saveVersion builds its own draft because it has to
// refuse some of what passes here.
Recipe RecipeEditorPage::workingRecipe() const {
    Recipe recipe;
    recipe.finishedItemId = productId.value_or(QString());
    recipe.expectedYield = typedOrZero(yield->text());
    recipe.yieldUnit = yieldUnit;
    recipe.fixedOverheadCost = typedOrZero(fixedCost->text());
    recipe.ingredientPercentOverhead = typedOrZero(percent->text());
    for (const DraftLine& line : lines) {
        if (line.item)
            recipe.lines.push_back(RecipeLine{.itemId = line.item->id,
                                              .name = line.item->name,
                                              .qty = typedOrZero(line.qtyText),
                                              .unit = line.unit});
    }
    return recipe;
}

// Redraws the whole page from the draft and is safe to call after any change, since it writes no
// draft value.
void RecipeEditorPage::refresh() {
    // Counts the lines that have an article, so of three lines with one still blank the title says
    // 2.
    const qsizetype chosen =
        std::ranges::count_if(lines, [](const DraftLine& line) { return line.item.has_value(); });
    setWindowTitle(QStringLiteral("Receta · Ingredientes: %1").arg(chosen));
    save->setText(busy ? QStringLiteral("Guardando…") : QStringLiteral("Guardar versión"));
    save->setEnabled(!busy);
    const UnitLabels& labels = store.state().unitLabels;
    {
        // The list's signals are held back until the end of this block, so emptying and refilling
        // it is not taken for a change of choice. The choice itself lives in productId and is put
        // back afterwards.
        const QSignalBlocker quiet(products);
        products->clear();
        productIds.clear();
        for (const CatalogItem& item : store.lists().items) {
            if (item.active && item.kind == ItemKind::product && item.stockMode != StockMode::none &&
                item.inventoryClass == InventoryClass::finishedGood) {
                products->addItem(item.name);
                productIds.push_back(item.id);
            }
        }
        const auto found = productId ? std::ranges::find(productIds, *productId) : productIds.end();
        // Index -1 leaves the list without a selection and shows its placeholder, both when no
        // product is chosen and when the chosen one no longer qualifies.
        products->setCurrentIndex(found == productIds.end() ? -1
                                                            : static_cast<int>(found - productIds.begin()));
    }
    {
        const QSignalBlocker quiet(units);
        units->clear();
        for (const QString& code : store.availableUnitCodes())
            units->addItem(labels.labelOf(code), code);
        units->setCurrentIndex(std::max(0, units->findData(yieldUnit)));
    }
    {
        const QSignalBlocker quiet(places);
        places->clear();
        places->addItem(QStringLiteral("Total negocio"), QString());
        for (const Warehouse& warehouse : store.lists().warehouses) {
            if (warehouse.active)
                places->addItem(warehouse.name, warehouse.id);
        }
        // Without a warehouse the search is for the empty id, which belongs to the first entry; an
        // id that is not found gives -1, which is raised to 0 and selects that entry too.
        places->setCurrentIndex(std::max(0, places->findData(availabilityWarehouseId.value_or(QString()))));
    }
    const Recipe recipe = workingRecipe();
    const RecipeLineCost lineCost = [this](const QString& itemId, const QString& unit, double qty) {
        return store.recipeLineCost(itemId, unit, qty);
    };
    QString costs;
    try {
        // With a yield of zero, or one not readable yet, both costs are shown as zero and the
        // estimates are not called.
        const bool yields = recipe.expectedYield > 0;
        costs = QStringLiteral("Costo lote %1 · unitario %2")
                    .arg(money().format(yields ? recipe.estimatedBatchCost(lineCost) : 0.0),
                         money().format(yields ? recipe.estimatedUnitCost(lineCost) : 0.0));
    } catch (const std::exception&) {
        // A line whose unit does not convert has no cost; the store refuses it on saving.
        costs = QStringLiteral("Costo lote: costo no disponible");
    }
    costLine->setText(costs + QStringLiteral(" · Ingredientes: %1").arg(chosen));
    refreshRows();
}

// Brings the rows in line with the draft: row i shows line i. Existing rows are reused instead of
// rebuilt, because this runs on each keystroke and a new field would lose the focus and the
// cursor.
void RecipeEditorPage::refreshRows() {
    const VeltoTheme& theme = VeltoTheme::of(this);
    const UnitLabels& labels = store.state().unitLabels;
    while (rows.size() > lines.size()) {
        delete rows.back();
        rows.pop_back();
    }
    const bool isWide = wide();
    while (rows.size() < lines.size()) {
        auto* row = new IngredientRow(store);
        row->arrange(isWide);
        IngredientRow* const shown = row;
        // The position is looked up when a signal arrives, not stored when the row is made,
        // because removals shift it: once the first of three rows is gone, the third one is at
        // index 1. An index captured here would then change the wrong line.
        const auto positionOf = [this, shown] {
            return static_cast<std::size_t>(std::ranges::find(rows, shown) - rows.begin());
        };
        connect(row, &IngredientRow::picked, this,
                [this, positionOf](const CatalogItem& item) { pickIngredient(positionOf(), item); });
        connect(row, &IngredientRow::quantityEdited, this, [this, positionOf](const QString& text) {
            lines.at(positionOf()).qtyText = text;
            refresh();
        });
        connect(row, &IngredientRow::unitChosen, this,
                [this, positionOf](const QString& code) { chooseUnit(positionOf(), code); });
        connect(row, &IngredientRow::removeRequested, this, [this, positionOf] { removeLine(positionOf()); });
        lineList->addWidget(row);
        rows.push_back(row);
    }
    // Stays empty for the whole business and also when the store does not find the warehouse; the
    // stock below is then the total one.
    const std::optional<Warehouse> place =
        availabilityWarehouseId ? store.warehouseById(*availabilityWarehouseId) : std::nullopt;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const DraftLine& line = lines[index];
        IngredientFigures figures;
        // A line with an article offers only the units the store gives for it; a blank line offers
        // the whole set. The list handed to the row has at least one entry, "pza" if need be.
        const QStringList codes =
            line.item ? store.recipeUnitChoicesFor(*line.item) : store.availableUnitCodes();
        figures.unitCodes = codes.isEmpty() ? QStringList{QStringLiteral("pza")} : codes;
        for (const QString& code : figures.unitCodes)
            figures.unitLabels << labels.labelOf(code);
        const double perBatch = typedOrZero(line.qtyText);
        if (line.item) {
            // Only the cost is guarded: a unit that does not convert shows a dash in this row, and
            // its availability is still worked out below.
            try {
                figures.cost = money().format(store.recipeLineCost(line.item->id, line.unit, perBatch));
            } catch (const std::exception&) {
                figures.cost = QStringLiteral("—");
            }
            double available = place ? store.availableStockInWarehouse(*line.item, place->id)
                                     : store.availableStock(*line.item);
            // An infinite or undefined stock figure counts as none, so the comparison with the
            // need per batch works on an ordinary number.
            if (!std::isfinite(available))
                available = 0;
            const double minimum = store.replenishmentFor(*line.item, availabilityWarehouseId).minStock;
            const ComponentAvailabilityInfo info = computeComponentAvailability(
                *line.item, line.unit, place ? std::optional(place->name) : std::nullopt, available, minimum,
                perBatch, labels);
            figures.availability = info.message;
            figures.availabilityColour = availabilityColour(theme, info.status);
        } else {
            figures.cost = money().format(0);
            figures.availabilityColour = theme.colors.onSurfaceVariant;
        }
        // Lines and rows have the same length here, after the two loops above, so the index is
        // valid for both.
        rows[index]->display(line, figures, productId);
    }
    columnTitles->setVisible(isWide && !lines.empty());
    lineScroll->setVisible(!lines.empty());
    firstLine->setVisible(lines.empty());
}

// A new line has quantity 1 and no article. Its unit "pza" is provisional: pickIngredient replaces
// it if the chosen article does not accept it. The key is unique, so the line can be found again
// after others have moved.
void RecipeEditorPage::addLine() {
    lines.push_back({.key = QStringLiteral("new_") + newUuid(),
                     .item = std::nullopt,
                     .qtyText = QStringLiteral("1"),
                     .unit = QStringLiteral("pza")});
    refresh();
    // The scroll bar's range grows only after the layout has placed the new row, so reading its
    // maximum right away would stop short of that row.
    QTimer::singleShot(0, this, [this] {
        if (!lineScroll->isVisible())
            return;
        QScrollBar* bar = lineScroll->verticalScrollBar();
        // The animation belongs to the scroll bar and deletes itself when it stops, so neither a
        // finished slide nor a closed page leaves one behind.
        auto* slide = new QPropertyAnimation(bar, "value", bar);
        slide->setDuration(200);
        slide->setEasingCurve(QEasingCurve::OutCubic);
        slide->setEndValue(bar->maximum());
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// A position past the end is ignored; positionOf gives one when its row is no longer in the list.
void RecipeEditorPage::removeLine(std::size_t position) {
    if (position >= lines.size())
        return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(position));
    // The row may be the sender of the signal being handled, so it is destroyed later and not at
    // once. Line and row leave their lists together, before refresh, or the rows after them would
    // be paired with the wrong lines.
    rows.at(position)->deleteLater();
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
    refresh();
}

// Without an article any unit is accepted, as there is nothing to convert to yet.
void RecipeEditorPage::chooseUnit(std::size_t position, const QString& code) {
    DraftLine& line = lines.at(position);
    if (line.item && !line.item->canConvertUnit(code)) {
        // Resolved only to explain the refusal: the message that it is blocked if there is one,
        // otherwise the description of the factor.
        const ResolvedUnitFactor resolved = UnitConversion::resolve(
            line.item->inventoryUnit, code, std::nullopt, line.item->unitFactorsToBase());
        showMessage(this, resolved.blockedMessage().value_or(resolved.configLabel(store.state().unitLabels)));
        // The line still has its former unit, so drawing it again puts the row's choice back.
        refresh();
        return;
    }
    line.unit = code;
    refresh();
}

// Puts an article on a line, or asks what to do if another line already has it. The article is
// taken by value because the coroutine may be suspended at the dialog long after the signal's
// argument is gone.
QCoro::Task<> RecipeEditorPage::pickIngredient(std::size_t position, CatalogItem item) {
    const std::optional<std::size_t> existing = lineHolding(lines, position, item.id);
    if (!existing) {
        DraftLine& line = lines.at(position);
        line.item = item;
        // The unit already on the line is kept if the article accepts it. For example, a new line
        // in "pza" that gets an article offered in kg and g, with kg as its inventory unit,
        // changes to kg.
        if (!store.recipeUnitChoicesFor(item).contains(line.unit))
            line.unit = item.inventoryUnit;
        refresh();
        co_return;
    }
    const QPointer<QWidget> self(this);
    // The key is remembered instead of the position, which may no longer be right once the dialog
    // closes.
    const QString key = lines.at(position).key;
    // Lines are counted from 1 for the reader, so index 0 is announced as "renglón 1".
    auto* text =
        editorText(QStringLiteral("%1 ya está en el renglón %2. ¿Quieres sumar la cantidad a ese renglón?")
                       .arg(item.name)
                       .arg(*existing + 1),
                   {}, QStringLiteral("duplicateText"));
    // A guarded pointer, because the dialog is a child of the page and can be destroyed with it
    // during the wait.
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(this, QStringLiteral("Artículo ya en la receta"), text);
    dialog->setObjectName(QStringLiteral("duplicateIngredientDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), duplicateCancelled);
    dialog->addAction(QStringLiteral("Ir al existente"), duplicateGoToExisting);
    dialog->addAction(QStringLiteral("Sumar cantidades"), duplicateMerge, true);
    const std::optional<int> answer = co_await dialog->ask();
    // Nothing of the page may be used after the wait until this check has passed; the guarded
    // pointers are locals of the coroutine and can still be read.
    if (dialog.isNull() || !stillShown(self))
        co_return;
    dialog->deleteLater();
    // The lines may have moved while the dialog was open.
    const auto here = std::ranges::find(lines, key, &DraftLine::key);
    // The line itself was removed in the meantime, so the answer has nothing left to act on.
    if (here == lines.end())
        co_return;
    const std::size_t at = static_cast<std::size_t>(here - lines.begin());
    // Searched again because the other line may also have moved, gone or changed its article. If
    // none has the article now, a merge is skipped and the page is only redrawn.
    const std::optional<std::size_t> holder = lineHolding(lines, at, item.id);
    if (answer == duplicateGoToExisting) {
        lines.at(at).item.reset();
    } else if (answer == duplicateMerge && holder) {
        try {
            mergeQuantity(lines.at(*holder), lines.at(at), store.state().unitLabels);
        } catch (const std::exception& failure) {
            showMessage(this, failureText(failure));
            refresh();
            co_return;
        }
        // Only after the quantities have been added without an error may this line go, or its
        // quantity would be lost. removeLine also redraws the page.
        removeLine(at);
        co_return;
    }
    // After a cancel the draft is unchanged, and drawing it again returns the row to the article
    // its line really has.
    refresh();
}

// Builds the draft from the fields and hands it to the store. A missing product is reported before
// the page is marked as busy; later errors are collected as text and shown once the state is
// restored.
QCoro::Task<> RecipeEditorPage::saveVersion() {
    if (!productId) {
        showMessage(this, QStringLiteral("Elige el producto terminado."));
        co_return;
    }
    const QPointer<QWidget> self(this);
    // Set before refresh, which reads it to disable the button and change its text while saving.
    busy = true;
    refresh();
    std::optional<QString> failure;
    try {
        RecipeDraft draft;
        draft.finishedItemId = *productId;
        // Here an unreadable yield is an error, where the preview would take it as zero.
        const std::optional<double> expected = readTypedNumber(yield->text());
        if (!expected)
            throw std::runtime_error("Escribe un número en Rendimiento.");
        draft.expectedYield = *expected;
        for (const DraftLine& line : lines) {
            // Blank lines are skipped before their quantity is read, so a leftover one doesn't
            // block the saving.
            if (!line.item)
                continue;
            const std::optional<double> qty = readTypedNumber(line.qtyText);
            if (!qty)
                throw std::runtime_error(QStringLiteral("Escribe un número en Cantidad de %1.")
                                             .arg(line.item->name)
                                             .toStdString());
            draft.lines.push_back(
                RecipeLine{.itemId = line.item->id, .name = line.item->name, .qty = *qty, .unit = line.unit});
        }
        // The overheads are optional, so an empty field is saved as 0.
        draft.fixedOverheadCost = typedOrZero(fixedCost->text());
        draft.ingredientPercentOverhead = typedOrZero(percent->text());
        // Notes made only of spaces or line breaks are stored as no notes.
        const QString written = notes->toPlainText().trimmed();
        draft.notes = written.isEmpty() ? std::nullopt : std::optional(written);
        draft.yieldUnit = yieldUnit;
        store.saveRecipe(draft);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    // Checked before the busy flag and the widgets are touched, on success and on failure alike.
    if (!stillShown(self))
        co_return;
    busy = false;
    // The draft is left as it was typed, and refresh enables the button again for another try.
    if (failure) {
        showMessage(this, *failure);
        refresh();
        co_return;
    }
    showMessage(this, QStringLiteral("Receta guardada como nueva versión."));
    // The page may be nested at any depth, so its parents are searched upwards for the pushed page
    // that holds it. Once that is finished, nothing more is done here. If there is none, the page
    // stays open and the refresh below enables the button again.
    for (QWidget* above = parentWidget(); above != nullptr; above = above->parentWidget()) {
        if (auto* pushed = qobject_cast<PushedPage*>(above)) {
            pushed->finish();
            co_return;
        }
    }
    refresh();
}

// Explains, with counts by reason, why an article may be missing from the ingredient choices. The
// counts are taken when the dialog opens and do not follow later changes in the catalogue.
QCoro::Task<> RecipeEditorPage::showExcludedHelp() {
    const RecipeComponentExcludeStats stats = countExcludedRecipeComponents(store.lists().items);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    auto* total = editorText(QStringLiteral("Artículos no listados (%1)").arg(stats.total()), {},
                             QStringLiteral("excludedTotal"));
    total->setStyleSheet(QStringLiteral("font-weight: 800;"));
    column->addWidget(total);
    column->addWidget(editorText(QStringLiteral("Comerciales: %1").arg(stats.commercial)));
    column->addWidget(editorText(QStringLiteral("Inactivos: %1").arg(stats.inactive)));
    column->addWidget(editorText(QStringLiteral("Sin inventario: %1").arg(stats.untracked)));
    column->addWidget(editorText(QStringLiteral("Productos terminados sin permiso de subproducto: %1")
                                     .arg(stats.finishedGoodNotEnabled)));
    column->addWidget(
        editorText(QStringLiteral("Clasifica el artículo como materia prima/empaque, o activa “Puede "
                                  "usarse como subproducto en recetas” en un producto terminado."),
                   QStringLiteral("muted")));
    const QPointer<QWidget> self(this);
    const QPointer<ResponsiveDialog> sheet =
        new ResponsiveDialog(this, QStringLiteral("¿Falta un artículo?"), body);
    sheet->setObjectName(QStringLiteral("excludedItemsSheet"));
    sheet->addAction(QStringLiteral("Clasificar artículo"), dialogConfirmed, true);
    const std::optional<int> answer = co_await sheet->ask();
    // As in pickIngredient, the page may have gone during the wait, so this comes before the
    // answer is used.
    if (sheet.isNull() || !stillShown(self))
        co_return;
    sheet->deleteLater();
    // The page only announces the wish to classify an article; opening the place for it is left to
    // whoever listens.
    if (answer == dialogConfirmed)
        emit newArticleRequested();
}

} // namespace velto
