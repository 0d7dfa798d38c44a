/*
 * Drives a form that corrects the stock of one article in one warehouse. Typing in the search
 * field fills a suggestion list, and picking a row stores a copy of that article; from then on
 * refresh() derives what is visible, enabled and selected from the chosen ids, the typed quantity
 * and the store. A handler that changes what the form shows sets the state first and calls
 * refresh() last. The sign of the quantity steers the form: a negative amount takes stock out,
 * anything else brings it in. record() gathers the fields into one adjustment, hands it to the
 * store and clears the entries only when that succeeds.
 */
#include "features/wms/adjust_tab.h"

#include "core/blank_text.h"
#include "data/stock/inventory_adjustment.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/compras/arrival_tracking_fields.h"
#include "features/compras/receive_rules.h"
#include "features/wms/lot_adjust_fields.h"
#include "features/wms/wms_texts.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/labels/read_figure.h"
#include "widgets/message_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"
#include "widgets/toggle_switch.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringListModel>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// The order is shared with the reason combo box: the constructor adds one row per entry and
// record() maps the current row back by index, so row 1 is damage. Rows must not be sorted or
// inserted on one side alone.
constexpr auto adjustReasons = std::to_array({
    InventoryAdjustReason::shrinkage,
    InventoryAdjustReason::damage,
    InventoryAdjustReason::expiry,
    InventoryAdjustReason::opening,
    InventoryAdjustReason::authorizedCorrection,
    InventoryAdjustReason::returnIn,
    InventoryAdjustReason::transfer,
});

QLabel* adjustCaption(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

// Auto-default is off so that Enter in a field does not press the button when the form sits inside
// a dialog.
QPushButton* actionButton(const QString& name, const QString& text, bool filled) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setProperty("veltoRole", filled ? QStringLiteral("filled") : QStringLiteral("text"));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Works on a copy because replace() edits in place. "1,5" gives 1.5, while "1,234.5" turns into
// "1.234.5", which does not parse and gives 0. A lone "-" also gives 0, so a half-typed negative
// counts as an entry until its first digit.
double readQty(const QString& text) {
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    return ok ? value : 0.0;
}

// Matches case-insensitively anywhere in the name or SKU, after trimming the query: " CAF " finds
// "Descafeinado". The result holds copies, so it does not point into the catalogue.
std::vector<CatalogItem> adjustSuggestions(const std::vector<CatalogItem>& catalog, const QString& text) {
    const QString query = text.trimmed().toLower();
    std::vector<CatalogItem> found;
    if (query.isEmpty())
        return found;
    for (const CatalogItem& item : catalog) {
        if (item.kind != ItemKind::product || !item.active)
            continue;
        if (!item.name.toLower().contains(query) && !item.sku.toLower().contains(query))
            continue;
        found.push_back(item);
        // Stops the scan as soon as the list is full; later matches are reached only by a narrower
        // query.
        if (std::ssize(found) == AdjustTab::maxSuggestions)
            break;
    }
    return found;
}

// The field widgets are created without a parent and get one when they are added to the layout
// further down. The first refresh() has to come after that, because setVisible(true) on a widget
// without a parent would open it as a window of its own.
AdjustTab::AdjustTab(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , search(new QLineEdit)
    , suggestionTexts(new QStringListModel(this))
    , completer(new QCompleter(suggestionTexts, this))
    , totals(new QLabel)
    , negativeNote(new QLabel(QStringLiteral("Excepción: hay saldo negativo autorizado.")))
    , reason(new QComboBox)
    , qty(new QLineEdit)
    , warehouses(new QComboBox)
    , lotFields(new LotAdjustFields(store))
    , serial(new QLineEdit)
    , newSerials(serialsInput(QStringLiteral("adjustNewSerials"), nullptr))
    , note(new QLineEdit)
    , negativeRow(new QWidget)
    , negativeSwitch(new ToggleSwitch)
    , recordButton(actionButton(QStringLiteral("recordAdjustment"), QStringLiteral("Registrar ajuste"), true))
    , transferButton(
          actionButton(QStringLiteral("transferStock"), QStringLiteral("Trasladar entre bodegas"), false))
    , countButton(actionButton(QStringLiteral("physicalCount"), QStringLiteral("Conteo físico"), false)) {
    setObjectName(QStringLiteral("adjustTab"));
    const VeltoTheme& theme = VeltoTheme::of(this);

    search->setObjectName(QStringLiteral("adjustArticle"));
    search->setPlaceholderText(QStringLiteral("Artículo"));
    search->setAccessibleName(QStringLiteral("Artículo"));
    search->addAction(materialIcon(QStringLiteral("search"), theme.colors.onSurfaceVariant),
                      QLineEdit::LeadingPosition);
    // The list arrives already filtered, also by SKU. Letting the completer filter again by name
    // would drop articles found by their SKU and would break the match between popup rows and
    // suggestions.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Attached with setWidget() rather than QLineEdit::setCompleter(), so the line edit does not
    // drive the completer: suggest() opens the popup and the activated handler takes the choice.
    completer->setWidget(search);
    connect(search, &QLineEdit::textEdited, this, &AdjustTab::suggest);
    // A popup row is an index into suggestions, which suggest() fills in the same order. The bound
    // check covers a row that no longer has an entry.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                if (index.row() < std::ssize(suggestions))
                    chooseArticle(suggestions.at(static_cast<std::size_t>(index.row())));
            });

    totals->setObjectName(QStringLiteral("adjustTotals"));
    markAsReadFigure(*totals);
    negativeNote->setObjectName(QStringLiteral("adjustNegativeNote"));
    negativeNote->setWordWrap(true);
    negativeNote->setStyleSheet(QStringLiteral("font-weight: 700;"));
    negativeNote->setProperty("veltoRole", QStringLiteral("error"));

    reason->setObjectName(QStringLiteral("adjustReason"));
    reason->setAccessibleName(QStringLiteral("Motivo"));
    for (const InventoryAdjustReason value : adjustReasons)
        reason->addItem(adjustReasonLabel(value));

    qty->setObjectName(QStringLiteral("adjustQty"));
    qty->setPlaceholderText(QStringLiteral("Cantidad (+ entrada / \u2212 salida)"));
    qty->setAccessibleName(qty->placeholderText());
    qty->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A quantity that is not negative withdraws the permission to go below zero, so it cannot
    // carry over to a later withdrawal: going from "-5" to "3" and then to "-8" needs the switch
    // again. The reset comes before refresh(), which copies the flag to the switch.
    connect(qty, &QLineEdit::textChanged, this, [this] {
        if (readQty(qty->text()) >= 0)
            allowNegative = false;
        refresh();
    });

    warehouses->setObjectName(QStringLiteral("adjustWarehouse"));
    warehouses->setAccessibleName(QStringLiteral("Bodega"));
    // activated fires only for a choice made by the user, so rebuilding the list in refresh() does
    // not land here. The lot is dropped because it was picked for the previous warehouse.
    connect(warehouses, &QComboBox::activated, this, [this](int index) {
        warehouseId = warehouseIds.at(static_cast<std::size_t>(index));
        lotId.reset();
        refresh();
    });

    connect(lotFields, &LotAdjustFields::lotChosen, this, [this](const QString& id) {
        lotId = id;
        refresh();
    });
    // Starting a new lot excludes an existing one: the lot id goes, and code and expiry begin
    // empty.
    connect(lotFields, &LotAdjustFields::newLotStarted, this, [this] {
        lotId.reset();
        lotFields->newLotCode()->clear();
        newLotExpiry.reset();
        refresh();
    });
    connect(lotFields, &LotAdjustFields::expiryChosen, this, [this](const DateTime& expiry) {
        newLotExpiry = expiry;
        refresh();
    });

    serial->setObjectName(QStringLiteral("adjustSerial"));
    serial->setPlaceholderText(QStringLiteral("Serie a dar de baja (obligatoria en salidas)"));
    serial->setAccessibleName(serial->placeholderText());
    serial->addAction(materialIcon(QStringLiteral("qr_code_scanner"), theme.colors.onSurfaceVariant),
                      QLineEdit::LeadingPosition);
    newSerials->setAccessibleName(QStringLiteral("Series que entran (una por unidad)"));
    note->setObjectName(QStringLiteral("adjustNote"));
    note->setPlaceholderText(QStringLiteral("Nota (obligatoria si autorizas negativo)"));
    note->setAccessibleName(note->placeholderText());

    negativeSwitch->setObjectName(QStringLiteral("adjustAllowNegative"));
    negativeSwitch->setAccessibleName(QStringLiteral("Permitir quedar en negativo"));
    // Only the flag is stored here; refresh() writes it back to the switch, so allowNegative is
    // the value that counts.
    connect(negativeSwitch, &QAbstractButton::toggled, this, [this](bool on) { allowNegative = on; });
    auto* negativeTexts = new QVBoxLayout;
    negativeTexts->setSpacing(0);
    negativeTexts->addWidget(new QLabel(QStringLiteral("Permitir quedar en negativo")));
    negativeTexts->addWidget(adjustCaption(QStringLiteral("Excepción visible; requiere una nota")));
    auto* negativeLine = new QHBoxLayout(negativeRow);
    negativeLine->setContentsMargins(0, 0, 0, 0);
    negativeLine->addLayout(negativeTexts, 1);
    negativeLine->addWidget(negativeSwitch);

    recordButton->setIcon(materialIcon(QStringLiteral("tune"), Qt::white));
    // record() returns a QCoro task, which starts running when called; the handler does not wait
    // for it.
    connect(recordButton, &QPushButton::clicked, this, [this] { record(); });
    transferButton->setIcon(materialIcon(QStringLiteral("swap_horiz"), theme.colors.primary));
    connect(transferButton, &QPushButton::clicked, this, [this] { transfer(); });
    countButton->setIcon(materialIcon(QStringLiteral("checklist"), theme.colors.primary));
    connect(countButton, &QPushButton::clicked, this, [this] { count(); });
    auto* quickTitle = new QLabel(QStringLiteral("Traslado rápido"));
    quickTitle->setProperty("veltoRole", QStringLiteral("sectionTitle"));

    auto* form = new QWidget;
    form->setMaximumWidth(720);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(8);
    column->addWidget(search);
    column->addWidget(totals);
    column->addWidget(negativeNote);
    column->addWidget(adjustCaption(QStringLiteral("Motivo")));
    column->addWidget(reason);
    column->addWidget(qty);
    column->addWidget(adjustCaption(QStringLiteral("Usa negativo para restar existencias.")));
    column->addWidget(adjustCaption(QStringLiteral("Bodega")));
    column->addWidget(warehouses);
    column->addWidget(lotFields);
    column->addWidget(serial);
    column->addWidget(newSerials);
    column->addWidget(note);
    column->addWidget(negativeRow);
    column->addWidget(recordButton);
    column->addSpacing(12);
    column->addWidget(quickTitle);
    column->addWidget(transferButton, 0, Qt::AlignLeft);
    column->addWidget(countButton, 0, Qt::AlignLeft);
    column->addStretch(1);
    auto* centred = new QWidget;
    auto* row = new QHBoxLayout(centred);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The form takes nearly all the width until it reaches its maximum, then the two outer
    // stretches share the rest equally: in a 1000 pixel wide area it gets 720, with about 140 on
    // each side.
    row->addWidget(form, 100);
    row->addStretch(1);
    scrollPageOver(*this, centred);

    // Store changes go through the same refresh() as the form's own events. The direct call below
    // fills the form once, before any change has been signalled.
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

// Names and suggestions are replaced together and in the same order, since a popup row is later
// looked up by its number.
void AdjustTab::suggest(const QString& text) {
    suggestions = adjustSuggestions(store.catalogItems(), text);
    QStringList names;
    for (const CatalogItem& item : suggestions)
        names << item.name;
    suggestionTexts->setStringList(names);
    if (names.isEmpty())
        completer->popup()->hide();
    else
        completer->complete();
}

// Takes a copy, then empties everything that belonged to the previous article: lot, new lot code
// and expiry, serials. Quantity, reason, warehouse and note stay. The item may be an element of
// suggestions; writing its name into the search field does not trigger suggest(), so that list is
// not replaced while the reference is in use.
void AdjustTab::chooseArticle(const CatalogItem& item) {
    article = item;
    lotId.reset();
    lotFields->newLotCode()->clear();
    newLotExpiry.reset();
    serial->clear();
    newSerials->clear();
    {
        const QSignalBlocker quiet(search);
        search->setText(item.name);
    }
    refresh();
}

// Does not refresh by itself: refresh() calls it midway and goes on to redraw the form without an
// article.
void AdjustTab::forgetArticle() {
    article.reset();
    lotId.reset();
    lotFields->newLotCode()->clear();
    newLotExpiry.reset();
    serial->clear();
    newSerials->clear();
    const QSignalBlocker quiet(search);
    search->clear();
}

// Gives an empty string when no warehouse is chosen and the store has no default one, so callers
// have to handle an empty id.
QString AdjustTab::warehouseOrDefault() const {
    if (warehouseId)
        return *warehouseId;
    const std::optional<Warehouse> fallback = store.defaultWarehouse();
    return fallback ? fallback->id : QString();
}

// Safe to repeat: it reads the state and the store and rewrites the widgets. The order matters,
// since the article and the warehouse are settled first and the totals, lot fields and buttons
// below depend on both.
void AdjustTab::refresh() {
    if (article) {
        // Replaces the copy with the store's current version, so a changed name, unit or stock
        // mode takes effect. An id that is no longer found means the article was removed.
        if (const CatalogItem* stored = store.itemById(article->id)) {
            article = *stored;
        } else {
            forgetArticle();
            showMessage(this, QStringLiteral("El artículo que ajustabas ya no existe."));
        }
    }
    // The default fills in only while nothing is chosen; a later change of the default does not
    // move an existing choice.
    if (!warehouseId) {
        if (const std::optional<Warehouse> fallback = store.defaultWarehouse())
            warehouseId = fallback->id;
    }
    // Rebuilt in step with the combo box, so that row n of the box is warehouseIds[n]. Inactive
    // warehouses are skipped in both, which keeps the numbers equal.
    warehouseIds.clear();
    {
        const QSignalBlocker quiet(warehouses);
        warehouses->clear();
        for (const Warehouse& warehouse : store.lists().warehouses) {
            if (!warehouse.active)
                continue;
            warehouses->addItem(warehouse.name);
            warehouseIds.push_back(warehouse.id);
        }
        // Finds the row by id, because positions shift when warehouses are added, removed or
        // deactivated.
        const auto chosen = warehouseId ? std::ranges::find(warehouseIds, *warehouseId) : warehouseIds.end();
        warehouses->setCurrentIndex(
            chosen == warehouseIds.end() ? -1 : static_cast<int>(chosen - warehouseIds.begin()));
    }

    // Points into article, so it is taken only after the step above that may replace or reset it.
    const CatalogItem* item = article ? &*article : nullptr;
    totals->setVisible(item != nullptr);
    negativeNote->setVisible(false);
    if (item != nullptr) {
        // The second figure is the stock at the warehouse's default location; if it has none, the
        // store is asked without a location. With no warehouse chosen the figure is 0.
        const std::optional<WarehouseLocation> place =
            warehouseId ? store.defaultLocationFor(*warehouseId) : std::nullopt;
        const double here =
            warehouseId ? store.stockAtLocation(item->id, place ? std::optional(place->id) : std::nullopt,
                                                *warehouseId)
                        : 0.0;
        totals->setText(QStringLiteral("Total: %1 · En bodega: %2")
                            .arg(wmsQty(store.availableStock(*item)), wmsQty(here)));
        // The warehouse is not compared, so an authorized negative balance of this article in any
        // of them shows the note.
        negativeNote->setVisible(
            std::ranges::any_of(store.lists().stockBalances, [item](const StockBalance& b) {
                return b.itemId == item->id && b.negativeException;
            }));
    }
    // Zero and unreadable text count as an entry. For a serial article, "-1" shows the field for
    // the outgoing serial and the negative row, while "" or "3" shows the list of incoming
    // serials.
    const double typed = readQty(qty->text());
    lotFields->setVisible(item != nullptr && item->stockMode == StockMode::lot);
    lotFields->follow(
        {.item = item, .warehouseId = warehouseId, .qty = typed, .lotId = lotId, .expiry = newLotExpiry});
    // A serial leaves by its number; serials come in typed one per unit.
    const bool serialArticle = item != nullptr && item->stockMode == StockMode::serial;
    serial->setVisible(serialArticle && typed < 0);
    newSerials->setVisible(serialArticle && typed >= 0);
    negativeRow->setVisible(typed < 0);
    {
        const QSignalBlocker quiet(negativeSwitch);
        negativeSwitch->setChecked(allowNegative);
    }
    // Others still see the switch on a withdrawal but cannot change it.
    negativeSwitch->setEnabled(isSignedInAdmin(store));
    recordButton->setEnabled(!busy && item != nullptr && warehouseId.has_value());
    transferButton->setEnabled(item != nullptr && store.lists().warehouses.size() >= 2);
    countButton->setEnabled(item != nullptr && warehouseId.has_value());
}

// The work has three stages: lock the form, call the store, then unlock and report. A failure
// keeps all that was typed so that it can be corrected and sent again.
QCoro::Task<> AdjustTab::record() {
    if (!article || !warehouseId || busy)
        co_return;
    const QPointer<QWidget> self(this);
    // Set before refresh(), which disables the record button on it; the check at the top turns
    // away a second call in the meantime.
    busy = true;
    refresh();
    const InventoryAdjustment adjustment{
        .warehouseId = *warehouseId,
        .qty = readQty(qty->text()),
        .reason = adjustReasons.at(static_cast<std::size_t>(std::max(0, reason->currentIndex()))),
        .notes = trimmedOrNone(note->text()),
        .lotId = lotId,
        .newLotCode = lotFields->newLotCode()->text(),
        .newLotExpiry = newLotExpiry,
        .serialCode = trimmedOrNone(serial->text()),
        .newSerials = parseSerialsText(newSerials->toPlainText()),
        .allowNegative = allowNegative,
    };
    std::optional<QString> failure;
    try {
        store.adjustInventory(*article, adjustment);
    } catch (const std::exception& error) {
        failure = failureText(error);
    }
    // The tab may be gone by the time the store returns, so no member is touched before this
    // check.
    if (!stillShown(self))
        co_return;
    // Cleared on both paths and ahead of any refresh(), which would otherwise leave the record
    // button disabled.
    busy = false;
    if (failure) {
        showMessage(this, *failure);
        refresh();
        co_return;
    }
    // Clearing a typed quantity fires its textChanged handler, which also resets allowNegative.
    // Article, warehouse and reason are kept for the next adjustment.
    qty->clear();
    serial->clear();
    newSerials->clear();
    note->clear();
    lotFields->newLotCode()->clear();
    newLotExpiry.reset();
    lotId.reset();
    showMessage(this, QStringLiteral("Ajuste registrado."));
    refresh();
}

} // namespace velto
