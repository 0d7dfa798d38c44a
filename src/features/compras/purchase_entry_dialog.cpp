/*
 * Records one arrival of one product as a purchase: the user picks or types a supplier, picks a
 * product, and gives unit, quantity and cost. The choices live in chosenSupplier, chosenProduct
 * and `unit`; the handlers change them and then call refresh, which derives captions, unit list,
 * preview and button state from them. Preview and saving both go through resolved, so what is
 * shown is computed the same way as what is stored. openPurchaseEntry runs the dialog and reports
 * the saved summary afterwards.
 */
#include "features/compras/purchase_entry_dialog.h"

#include "core/clock.h"
#include "core/format.h"
#include "core/ids.h"
#include "core/rounding.h"
#include "data/store/velto_store.h"
#include "domain/units/recipe_units.h"
#include "features/compras/arrival_tracking_fields.h"
#include "features/compras/compras_form.h"
#include "features/compras/purchasable_articles.h"
#include "features/compras/receive_rules.h"
#include "theme/material_icons.h"
#include "widgets/failure_text.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/still_shown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int entrySuggestionLimit = 50;
constexpr int entryIdRole = Qt::UserRole + 1;

// Builds a search field whose popup lists `rows`. The model stays with the caller, whose suggest
// methods refill it on typing; the completer belongs to the field.
QLineEdit* searchInput(const QString& name, const QString& hint, QStandardItemModel* rows, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->addAction(
        materialIcon(QStringLiteral("search"), field->palette().color(QPalette::PlaceholderText)),
        QLineEdit::LeadingPosition);
    auto* completer = new QCompleter(rows, field);
    // The rows are already filtered when they get here. The completer's own prefix match would
    // drop hits in the middle of a name or on an RFC.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(8);
    field->setCompleter(completer);
    return field;
}

// Shows the suggestions; nothing is highlighted, so the text stays as typed and Enter takes the first.
void offerFirst(QLineEdit& field, const QStandardItemModel& rows) {
    if (rows.rowCount() > 0 && field.hasFocus())
        field.completer()->complete();
}

// The id Enter should take: the row highlighted in the popup, else the first suggestion, else an
// empty text that the callers' lookups are left to reject. The popup's index belongs to the
// completer's own proxy model, which passes entryIdRole through.
QString highlightedId(QLineEdit& field, const QStandardItemModel& rows) {
    const QModelIndex current = field.completer()->popup()->currentIndex();
    if (current.isValid())
        return current.data(entryIdRole).toString();
    return rows.rowCount() > 0 ? rows.index(0, 0).data(entryIdRole).toString() : QString();
}

// A free function because the body is an argument of the base class constructor, which runs before
// the dialog has members of its own. The constructor finds it again by its object name.
QWidget* entryBody() {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("entryBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    reserveDialogWidth(*column, 420);
    return body;
}

} // namespace

// `products` is a copy taken at opening, so the search and pickById work on the same list for as
// long as the dialog lives.
PurchaseEntryDialog::PurchaseEntryDialog(QWidget* parent, VeltoStore& store)
    : ResponsiveDialog(parent, QStringLiteral("Entrada"), entryBody(), QStringLiteral("inventory"), true)
    , store(store)
    , products(purchasableArticles(store)) {
    setObjectName(QStringLiteral("purchaseEntry"));
    // Relies on the base class having placed the body inside the dialog; the pointer is used
    // without a check.
    auto* const body = findChild<QWidget*>(QStringLiteral("entryBody"));
    auto* column = qobject_cast<QVBoxLayout*>(body->layout());

    supplierRows = new QStandardItemModel(this);
    supplierField = searchInput(QStringLiteral("entrySupplierSearch"),
                                QStringLiteral("Buscar proveedor registrado"), supplierRows, body);
    column->addWidget(supplierField);
    freeName = new QLineEdit(body);
    freeName->setObjectName(QStringLiteral("entryFreeSupplier"));
    freeName->setPlaceholderText(QStringLiteral("O escribe un proveedor nuevo"));
    column->addWidget(freeName);
    column->addWidget(mutedNote(
        QStringLiteral("Sin proveedor registrado se usa la unidad base de forma explícita."), body));
    productRows = new QStandardItemModel(this);
    productField = searchInput(QStringLiteral("entryProductSearch"), QStringLiteral("Buscar producto"),
                               productRows, body);
    column->addWidget(productField);
    column->addWidget(mutedNote(QStringLiteral("Escribe nombre, SKU o código."), body));

    unitBox = new QWidget(body);
    auto* unitColumn = new QVBoxLayout(unitBox);
    unitColumn->setContentsMargins(0, 0, 0, 0);
    unitColumn->setSpacing(2);
    units = new QComboBox(unitBox);
    units->setObjectName(QStringLiteral("entryUnit"));
    unitColumn->addWidget(captionedField(QStringLiteral("Unidad de compra"), units, unitBox));
    unitHelp = mutedNote(QString(), unitBox);
    unitColumn->addWidget(unitHelp);
    column->addWidget(unitBox);

    quantityField = new QLineEdit(QStringLiteral("1"), body);
    quantityField->setObjectName(QStringLiteral("entryQuantity"));
    quantityField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QWidget* quantityBox = captionedField(QStringLiteral("Cantidad"), quantityField, body);
    // Kept so that refresh can put the chosen unit into the caption.
    quantityCaption = quantityBox->findChild<QLabel*>();
    column->addWidget(quantityBox);
    costField = new QLineEdit(body);
    costField->setObjectName(QStringLiteral("entryCost"));
    costField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    QWidget* costBox = captionedField(QStringLiteral("Costo unitario"), costField, body);
    costCaption = costBox->findChild<QLabel*>();
    column->addWidget(costBox);
    tracking = new ArrivalTrackingFields(body);
    column->addWidget(tracking);
    preview = new QLabel(body);
    preview->setObjectName(QStringLiteral("entryPreview"));
    preview->setWordWrap(true);
    preview->setStyleSheet(QStringLiteral("font-weight: 600;"));
    column->addWidget(preview);

    addAction(QStringLiteral("Cancelar"), dialogCancelled);
    saving = addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    // "Guardar" checks the entry first: a refused one keeps the dialog and what was typed.
    QObject::disconnect(saving, &QPushButton::clicked, nullptr, nullptr);
    // Has to follow the disconnect, which drops every slot on `clicked` and would drop this one
    // too.
    connect(saving, &QPushButton::clicked, this, &PurchaseEntryDialog::trySave);

    // textEdited reports the user's typing and not setText, so writing a picked name into the
    // field does not start another search.
    connect(supplierField, &QLineEdit::textEdited, this, &PurchaseEntryDialog::suggestSuppliers);
    connect(supplierField->completer(), qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                if (const std::optional<Supplier> found =
                        this->store.supplierById(index.data(entryIdRole).toString()))
                    pickSupplier(*found);
            });
    connect(supplierField, &QLineEdit::returnPressed, this, [this] {
        if (const std::optional<Supplier> found =
                this->store.supplierById(highlightedId(*supplierField, *supplierRows)))
            pickSupplier(*found);
    });
    // Typing a free name gives up the registered supplier. Its offer no longer applies, so the
    // unit returns to the product's inventory unit; the cost stays as it is.
    connect(freeName, &QLineEdit::textEdited, this, [this] {
        chosenSupplier.reset();
        if (chosenProduct)
            unit = RecipeUnits::normalize(chosenProduct->inventoryUnit);
        refresh();
    });
    connect(productField, &QLineEdit::textEdited, this, &PurchaseEntryDialog::suggestProducts);
    // Copied into both handlers below, since this local is gone when the constructor returns. An
    // id not in `products` changes nothing.
    const auto pickById = [this](const QString& id) {
        const auto found = std::ranges::find(products, id, &CatalogItem::id);
        if (found != products.end())
            pickProduct(*found);
    };
    connect(productField->completer(), qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [pickById](const QModelIndex& index) { pickById(index.data(entryIdRole).toString()); });
    connect(productField, &QLineEdit::returnPressed, this,
            [this, pickById] { pickById(highlightedId(*productField, *productRows)); });
    // `activated` reports the user's choice and not setCurrentIndex, so the refilling of the box
    // in refresh does not come back here.
    connect(units, &QComboBox::activated, this,
            [this](int index) { chooseUnit(units->itemData(index).toString()); });
    // textChanged, unlike textEdited, also reports setText, so a price filled in by applyOffer
    // updates the preview as well.
    connect(quantityField, &QLineEdit::textChanged, this, &PurchaseEntryDialog::refresh);
    connect(costField, &QLineEdit::textChanged, this, &PurchaseEntryDialog::refresh);
    connect(tracking, &ArrivalTrackingFields::serialsEdited, this, &PurchaseEntryDialog::refresh);
    // Brings the empty dialog into its starting state: unit box hidden, no preview, "Guardar"
    // disabled. It comes last because refresh touches the widgets made above.
    refresh();
}

QString PurchaseEntryDialog::unitLabel(const QString& code) const {
    return store.state().unitLabels.labelOf(code);
}

double PurchaseEntryDialog::quantity() const {
    return typedQuantity(quantityField->text());
}

double PurchaseEntryDialog::cost() const {
    return typedQuantity(costField->text());
}

QString PurchaseEntryDialog::freeSupplierName() const {
    return freeName->text().trimmed();
}

void PurchaseEntryDialog::suggestSuppliers(const QString& query) {
    supplierRows->clear();
    const QString wanted = query.trimmed().toLower();
    // The rows are already cleared, so a blank query leaves nothing for Enter to pick.
    if (wanted.isEmpty())
        return;
    int found = 0;
    for (const Supplier& supplier : store.activeSuppliers()) {
        // Matches anywhere in the name or RFC, ignoring case. A missing RFC becomes an empty text,
        // which cannot contain the non-blank query.
        if (!supplier.name.toLower().contains(wanted) &&
            !supplier.rfc.value_or(QString()).toLower().contains(wanted))
            continue;
        auto* row = new QStandardItem(supplier.name);
        row->setData(supplier.id, entryIdRole);
        supplierRows->appendRow(row);
        // Counted after appending, so the list stops with exactly 50 rows.
        if (++found == entrySuggestionLimit)
            break;
    }
    offerFirst(*supplierField, *supplierRows);
}

void PurchaseEntryDialog::suggestProducts(const QString& query) {
    productRows->clear();
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return;
    int found = 0;
    for (const CatalogItem& item : products) {
        // Matches anywhere in the name or SKU, ignoring case; the row shows both, so the user sees
        // why it was found.
        if (!item.name.toLower().contains(wanted) && !item.sku.toLower().contains(wanted))
            continue;
        auto* row = new QStandardItem(item.sku + QStringLiteral(" · ") + item.name);
        row->setData(item.id, entryIdRole);
        productRows->appendRow(row);
        if (++found == entrySuggestionLimit)
            break;
    }
    offerFirst(*productField, *productRows);
}

// Supplier and product can be picked in either order: whichever comes second finds the other one
// set and calls applyOffer. Until then there is no offer to look up.
void PurchaseEntryDialog::pickSupplier(const Supplier& supplier) {
    chosenSupplier = supplier;
    supplierField->setText(supplier.name);
    if (chosenProduct)
        applyOffer();
    refresh();
}

void PurchaseEntryDialog::pickProduct(const CatalogItem& item) {
    chosenProduct = item;
    productField->setText(item.sku + QStringLiteral(" · ") + item.name);
    if (chosenSupplier)
        applyOffer();
    else
        unit = RecipeUnits::normalize(item.inventoryUnit);
    refresh();
}

void PurchaseEntryDialog::chooseUnit(const QString& code) {
    // An empty code stands for the product's own inventory unit.
    unit = code.isEmpty() && chosenProduct ? RecipeUnits::normalize(chosenProduct->inventoryUnit) : code;
    refresh();
}

void PurchaseEntryDialog::applyOffer() {
    if (!chosenProduct)
        return;
    if (!chosenSupplier) {
        unit = RecipeUnits::normalize(chosenProduct->inventoryUnit);
        return;
    }
    const std::optional<ItemSupplierPrice> offer = chosenProduct->supplierPriceFor(chosenSupplier->id);
    // Set before the cost below: setText runs refresh at once, and that has to see the new unit.
    // Without an offer, or with one that names no unit, the inventory unit is used.
    unit = RecipeUnits::normalize(offer && offer->purchaseUnit ? *offer->purchaseUnit
                                                               : chosenProduct->inventoryUnit);
    // A price of 12.5 is filled in as "12.50". Without a positive price the field keeps what was
    // typed.
    if (offer && offer->purchasePrice > 0)
        costField->setText(QString::number(offer->purchasePrice, 'f', 2));
}

// The units the product can be bought in. With a product the list starts with its inventory unit
// and so is not empty, which refresh relies on when it takes the first. Duplicates are dropped: an
// inventory unit kg, a factor for caja and an offer in caja list caja once.
QStringList PurchaseEntryDialog::unitChoices() const {
    if (!chosenProduct)
        return {};
    QStringList choices{RecipeUnits::normalize(chosenProduct->inventoryUnit)};
    const auto add = [&choices](const QString& code) {
        if (!code.isEmpty() && !choices.contains(code))
            choices.append(code);
    };
    // The article's own factors, in the order it keeps them.
    for (const UnitFactor& factor : chosenProduct->unitFactors) {
        // A factor of 0 or less cannot convert a quantity, so its unit is not offered.
        if (factor.factor > 0)
            add(RecipeUnits::normalize(factor.fromUnit));
    }
    for (const QString& code : chosenProduct->convertibleUnits(store.availableUnitCodes()))
        add(code);
    // Adds the offer's unit even if no factor names it; otherwise refresh would replace the unit
    // applyOffer has just set.
    if (chosenSupplier) {
        if (const std::optional<ItemSupplierPrice> offer =
                chosenProduct->supplierPriceFor(chosenSupplier->id);
            offer && offer->purchaseUnit)
            add(RecipeUnits::normalize(*offer->purchaseUnit));
    }
    return choices;
}

// Converts the typed quantity and cost from the chosen unit. It needs a chosen product, which it
// does not check, and it can throw; its callers make sure of the product and call it inside a try
// block.
PurchaseUnitResolution PurchaseEntryDialog::resolved() const {
    return resolvePurchaseUnits(
        *chosenProduct,
        chosenProduct->supplierPriceFor(chosenSupplier ? std::optional(chosenSupplier->id) : std::nullopt),
        quantity(), cost(), unit, store.state().unitLabels);
}

// None hides the preview. A failed conversion is returned as text, so the user reads the reason
// where the summary would stand.
std::optional<QString> PurchaseEntryDialog::previewText() const {
    if (!chosenProduct || quantity() <= 0)
        return std::nullopt;
    try {
        const PurchaseUnitResolution purchase = resolved();
        QString text;
        if (!purchase.configLabel.isEmpty())
            text += purchase.configLabel + u'\n';
        text += purchase.summary(chosenProduct->inventoryUnit, store.state().unitLabels);
        text += QStringLiteral("\nCosto unitario base: ") + money().format(purchase.unitCostBase) +
                QStringLiteral(" / ") + unitLabel(chosenProduct->inventoryUnit).toLower();
        if (purchase.mismatch)
            text +=
                QStringLiteral("\nAdvertencia: el factor guardado no coincide con la conversión estándar.");
        return text;
    } catch (const std::exception& failure) {
        return failureText(failure);
    }
}

// Brings the widgets in line with the current choices and is meant to be called after each change
// of them. It may also correct `unit`, so the captions and the preview come after that step.
void PurchaseEntryDialog::refresh() {
    unitBox->setVisible(chosenProduct.has_value());
    if (chosenProduct) {
        const QStringList choices = unitChoices();
        // A unit left over from another product or supplier may not fit this one; the inventory
        // unit, first in the list, replaces it.
        if (!choices.contains(unit))
            unit = choices.front();
        // Clearing and refilling moves the box's current index, but `unit` holds the choice and is
        // selected again below.
        units->clear();
        for (const QString& code : choices)
            units->addItem(unitLabel(code), code);
        units->setCurrentIndex(units->findData(unit));
        unitHelp->setText(QStringLiteral("Inventario base: ") + unitLabel(chosenProduct->inventoryUnit));
        quantityCaption->setText(QStringLiteral("Cantidad (") + unitLabel(unit) + u')');
        costCaption->setText(QStringLiteral("Costo por ") + unitLabel(unit).toLower());
    } else {
        quantityCaption->setText(QStringLiteral("Cantidad"));
        costCaption->setText(QStringLiteral("Costo unitario"));
    }
    tracking->follow(chosenProduct);
    // Serial-tracked products also show how many serials are wanted. linePreview does not throw,
    // so this works while the typed values cannot be converted yet.
    if (chosenProduct && chosenProduct->stockMode == StockMode::serial)
        tracking->showWanted(linePreview(), quantity());
    const std::optional<QString> shown = previewText();
    preview->setText(shown.value_or(QString()));
    preview->setVisible(shown.has_value());
    // The same condition trySave starts with. A negative cost leaves the button enabled, and
    // trySave answers it with a message.
    saving->setEnabled(chosenProduct.has_value() && quantity() > 0);
}

void PurchaseEntryDialog::trySave() {
    if (!chosenProduct || quantity() <= 0)
        return;
    if (cost() < 0) {
        showMessage(this, QStringLiteral("El costo no puede ser negativo."));
        return;
    }
    try {
        // Resolved again from the current fields, inside the try, so a conversion failure is
        // reported like a refusal by the store.
        const PurchaseUnitResolution purchase = resolved();
        Purchase receipt;
        receipt.id = newUuid();
        receipt.createdAt = now();
        // A registered supplier wins over a typed name, and with neither the purchase is filed
        // under "Proveedor". A typed name is stored without a supplier id.
        receipt.supplierName = chosenSupplier ? chosenSupplier->name
                                              : (freeSupplierName().isEmpty() ? QStringLiteral("Proveedor")
                                                                              : freeSupplierName());
        receipt.supplierId = chosenSupplier ? std::optional(chosenSupplier->id) : std::nullopt;
        receipt.lines = {purchase.toLine(chosenProduct->id, chosenProduct->name)};
        // Uses the quantity and cost as typed, in the purchase unit: 3 boxes at 120.50 make
        // 361.50, however many base units a box holds.
        receipt.total = roundMoney(quantity() * cost());
        receipt.allowOverage = false;
        LineTracking arrivals;
        // The key 0 is the index of the receipt's one line; lots and serials are matched to it by
        // that number.
        if (const std::optional<ReceivedLot> lot = tracking->lot())
            arrivals.lots.insert(0, *lot);
        if (chosenProduct->stockMode == StockMode::serial)
            arrivals.serials.insert(0, tracking->serials());
        store.savePurchase(receipt, arrivals);
        // Reached when savePurchase has not thrown, so a refused entry leaves no summary behind.
        savedSummary = purchase.summary(chosenProduct->inventoryUnit, store.state().unitLabels);
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        return;
    }
    // The failure paths return before this, so the dialog closes after a successful save and not
    // otherwise.
    accept();
}

// The line as it would be saved, for the serials hint. It needs a chosen product, as resolved
// does.
PurchaseLine PurchaseEntryDialog::linePreview() const {
    try {
        return resolved().toLine(chosenProduct->id, chosenProduct->name);
    } catch (const std::exception&) {
        // The preview says why; the hint counts units as typed.
        return PurchaseLine{};
    }
}

QCoro::Task<> openPurchaseEntry(QWidget& from, VeltoStore& store) {
    // `from` may be destroyed while the dialog is open; this pointer then turns null, and the
    // message at the end is left out.
    const QPointer<QWidget> shown(&from);
    if (purchasableArticles(store).empty()) {
        showMessage(&from, QStringLiteral("No hay productos"));
        co_return;
    }
    const QPointer<PurchaseEntryDialog> dialog = new PurchaseEntryDialog(&from, store);
    co_await dialog->ask();
    // The dialog is a child of `from` and can be destroyed along with it during the wait.
    if (dialog == nullptr)
        co_return;
    // Deletion waits for the event loop, so the summary can still be read on the next line.
    dialog->deleteLater();
    if (const std::optional<QString> summary = dialog->summary(); summary && stillShown(shown))
        showMessage(shown, *summary);
}

} // namespace velto
