/*
 * Shows a form for what arrived against one purchase order and hands it to the store as a receipt.
 * The constructor builds one set of inputs per order line, and from then on inputs, order lines
 * and receipt entries are matched by index. refresh() redraws everything derived from the store's
 * current order, while typed text stays in its widgets and the chosen expiry, warehouse and
 * location stay in the page's own fields. submit() checks the form, writes through the store,
 * announces the receipt and closes the page. The coroutine at the end opens the page and waits
 * until it is left.
 */
#include "features/compras/receive_purchase_page.h"

#include "core/clock.h"
#include "core/count_text.h"
#include "data/purchasing/order_receipt.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/compras/arrival_tracking_fields.h"
#include "features/compras/compras_form.h"
#include "features/compras/order_lookup.h"
#include "features/compras/purchase_texts.h"
#include "features/compras/receive_rules.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/button_spinner.h"
#include "widgets/failure_text.h"
#include "widgets/forms/form_card.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/scroll_page.h"
#include "widgets/settlement.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace velto {

namespace {

// Adds the base-unit figures when the line's factor is not 1. With baseQty 24 and receivedBaseQty
// 10 it appends "24 base (pend. 14)"; with 30 received the difference of -6 is clamped to 0. The
// clamp needs baseQty to be zero or more, since its upper bound may not lie below its lower one.
QString receiveProgress(const PurchaseLine& line, const UnitLabels& labels) {
    QString text = lineProgressText(line, labels);
    if (lineFactor(line) != 1.0) {
        const double basePending = std::clamp(line.baseQty - line.receivedBaseQty, 0.0, line.baseQty);
        text += QStringLiteral(" · ") + comprasQuantity(line.baseQty) + QStringLiteral(" base (pend. ") +
                comprasQuantity(basePending) + u')';
    }
    return text;
}

} // namespace

// The order is moved into `opened`, so the body must read `opened` and not the parameter, which is
// left in a moved-from state.
ReceivePurchasePage::ReceivePurchasePage(VeltoStore& store, PurchaseOrder order, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , opened(std::move(order)) {
    setObjectName(QStringLiteral("receivePurchasePage"));
    setWindowTitle(QStringLiteral("Recibir mercancía"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    auto* supplier = new QLabel(opened.supplierName, content);
    supplier->setObjectName(QStringLiteral("receiveSupplier"));
    supplier->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    column->addWidget(supplier);
    headline = new QLabel(content);
    headline->setObjectName(QStringLiteral("receiveHeadline"));
    headline->setProperty("veltoRole", QStringLiteral("muted"));
    column->addWidget(headline);

    warehouses = new QComboBox(content);
    warehouses->setObjectName(QStringLiteral("receiveWarehouse"));
    locations = new QComboBox(content);
    locations->setObjectName(QStringLiteral("receiveLocation"));
    locations->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    column->addWidget(formPairRow(captionedField(QStringLiteral("Bodega"), warehouses, content),
                                  captionedField(QStringLiteral("Ubicación"), locations, content), content));
    // The activated signal comes from the user's choice only, not from clear() or
    // setCurrentIndex(). That lets refreshPlaces() rebuild both boxes without calling back into
    // here; currentIndexChanged would loop and overwrite the chosen ids.
    connect(warehouses, &QComboBox::activated, this,
            [this](int index) { chooseWarehouse(warehouses->itemData(index).toString()); });
    // Storing the id is enough here: the box already shows the choice and nothing else on the page
    // depends on the location.
    connect(locations, &QComboBox::activated, this,
            [this](int index) { locationId = locations->itemData(index).toString(); });

    auto* heading = new QLabel(QStringLiteral("Cantidades a recibir"), content);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    column->addWidget(heading);
    // Sized before the cards are made, because lineCard() fills the entry at its index. The vector
    // is not resized afterwards, so an index held by a button's handler stays valid.
    inputs.resize(opened.lines.size());
    for (qsizetype index = 0; index < static_cast<qsizetype>(opened.lines.size()); ++index)
        column->addWidget(lineCard(index, opened.lines[static_cast<size_t>(index)], content));

    overageRow = new QWidget(content);
    auto* overageLine = new QHBoxLayout(overageRow);
    overageLine->setContentsMargins(0, 8, 0, 0);
    auto* overageTexts = new QVBoxLayout;
    overageTexts->setSpacing(2);
    overageTexts->addWidget(new QLabel(QStringLiteral("Autorizar recibir más de lo pedido"), overageRow));
    overageTexts->addWidget(
        mutedNote(QStringLiteral("Sólo el administrador puede permitir un excedente."), overageRow));
    overageLine->addLayout(overageTexts, 1);
    overage = new ToggleSwitch(overageRow);
    overage->setObjectName(QStringLiteral("receiveOverage"));
    overage->setAccessibleName(QStringLiteral("Autorizar recibir más de lo pedido"));
    overageLine->addWidget(overage);
    column->addWidget(overageRow);
    column->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* scrolling = new QWidget(this);
    scrollPageOver(*scrolling, content);
    page->addWidget(scrolling, 1);
    registering = new QPushButton(materialIcon(QStringLiteral("inventory_2"), Qt::white),
                                  QStringLiteral("Registrar recepción"), this);
    registering->setObjectName(QStringLiteral("receiveRegister"));
    registering->setProperty("veltoRole", QStringLiteral("filled"));
    registering->setAutoDefault(false);
    registering->setMinimumHeight(44);
    spinner = new ButtonSpinner(*registering, 18, Qt::white);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 8, 16, 16);
    bottom->addWidget(registering);
    page->addLayout(bottom);
    connect(registering, &QPushButton::clicked, this, &ReceivePurchasePage::submit);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // The first fill comes last: refresh() writes to the headline, both boxes, the line cards, the
    // overage row and the button, so all of them must exist by now.
    refresh();
}

// Builds the card of one line and stores its widgets in inputs[index]. Pointers left null mean the
// article had no lot or serial tracking when the page was built; refresh() and submit() test them
// before use.
QWidget* ReceivePurchasePage::lineCard(qsizetype index, const PurchaseLine& line, QWidget* parent) {
    LineInputs& input = inputs[static_cast<size_t>(index)];
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("receiveLine%1").arg(index));
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(6);
    auto* name = new QLabel(line.name, card);
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    name->setWordWrap(true);
    column->addWidget(name);
    input.progress = new QLabel(card);
    input.progress->setObjectName(QStringLiteral("receiveProgress"));
    input.progress->setProperty("veltoRole", QStringLiteral("muted"));
    input.progress->setWordWrap(true);
    column->addWidget(input.progress);
    input.excess = new QLabel(card);
    input.excess->setObjectName(QStringLiteral("receiveExcess"));
    column->addWidget(input.excess);
    // The starting text is given to the constructor, before textChanged is connected. Set after
    // the connection, it would run refresh() while the overage row and the register button do not
    // exist yet.
    input.quantity = new QLineEdit(initialReceiveText(line), card);
    input.quantity->setObjectName(QStringLiteral("receiveQuantity"));
    input.quantity->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(captionedField(QStringLiteral("Recibir ahora"), input.quantity, card));
    connect(input.quantity, &QLineEdit::textChanged, this, &ReceivePurchasePage::refresh);

    const CatalogItem* item = store.itemById(line.itemId);
    // An article missing from the catalogue gets the quantity field alone.
    if (item != nullptr && item->stockMode == StockMode::lot) {
        input.lotCode = new QLineEdit(card);
        input.lotCode->setObjectName(QStringLiteral("receiveLot"));
        input.lotCode->setInputMethodHints(Qt::ImhUppercaseOnly);
        input.expiryButton = new QPushButton(card);
        input.expiryButton->setObjectName(QStringLiteral("receiveExpiry"));
        input.expiryButton->setIcon(
            materialIcon(QStringLiteral("calendar_month"), palette().color(QPalette::ButtonText)));
        input.expiryButton->setAutoDefault(false);
        // The handler captures the index and looks the entry up again later, instead of holding on
        // to the local reference.
        connect(input.expiryButton, &QPushButton::clicked, this, [this, index] { pickExpiry(index); });
        column->addWidget(formPairRow(captionedField(QStringLiteral("Código de lote"), input.lotCode, card),
                                      input.expiryButton, card));
    } else if (item != nullptr && item->stockMode == StockMode::serial) {
        input.serials = serialsInput(QStringLiteral("receiveSerials"), card);
        column->addWidget(captionedField(QStringLiteral("Series (una por línea o separadas por coma)"),
                                         input.serials, card));
        input.serialsHint = mutedNote(QString(), card);
        input.serialsHint->setObjectName(QStringLiteral("receiveSerialsHint"));
        column->addWidget(input.serialsHint);
        connect(input.serials, &QPlainTextEdit::textChanged, this, &ReceivePurchasePage::refresh);
    }
    return card;
}

// Gives the store's present version of the order, so quantities received meanwhile show up, and
// falls back to the copy the page was opened with when the store has none.
PurchaseOrder ReceivePurchasePage::shownOrder() const {
    return storedPurchaseOrder(store, opened.id).value_or(opened);
}

// Runs after store changes, edits and choices, so it must not write to the fields the user types
// in: that would lose input, and changing a quantity or serial text would call refresh() again
// through textChanged.
void ReceivePurchasePage::refresh() {
    const PurchaseOrder order = shownOrder();
    const bool admin = isSignedInAdmin(store);
    headline->setText(purchaseOrderLabel(order.id) + QStringLiteral(" · ") +
                      purchaseOrderStatusWord(order.status));
    const UnitLabels& labels = store.state().unitLabels;
    const QColor error = VeltoTheme::of(this).colors.error;
    // Both bounds are needed: the inputs were counted from the opened order, while the lines come
    // from the stored one, which may differ in length.
    for (size_t index = 0; index < inputs.size() && index < order.lines.size(); ++index) {
        const PurchaseLine& line = order.lines[index];
        LineInputs& input = inputs[index];
        input.progress->setText(receiveProgress(line, labels));
        // With 10 ordered and 12 received this shows "Excedente 2". At or below the ordered
        // quantity the label is hidden, so the zero or negative figure set next is not seen.
        input.excess->setVisible(line.receivedQty > line.qty);
        input.excess->setText(QStringLiteral("Excedente ") + comprasQuantity(line.receivedQty - line.qty));
        input.excess->setStyleSheet(QStringLiteral("color: %1;").arg(error.name()));
        // A line with nothing pending stays open to an administrator, who can authorise an excess;
        // for others it is locked.
        input.quantity->setEnabled(line.pendingQty() > 0 || admin);
        if (input.expiryButton != nullptr) {
            const CatalogItem* item = store.itemById(line.itemId);
            input.expiryButton->setText(expiryButtonText(input.expiry, item != nullptr && item->perishable));
        }
        // The hint is recomputed from the typed quantity and the serials entered so far, which is
        // why edits to either field lead here.
        if (input.serials != nullptr)
            input.serialsHint->setText(serialsHint(line, typedQuantity(input.quantity->text()),
                                                   parseSerialsText(input.serials->toPlainText()).size()));
    }
    overageRow->setVisible(admin);
    // Reading `busy` here keeps the button disabled even if a store change triggers a refresh
    // while a receipt is being written.
    registering->setEnabled(!busy && order.canReceive());
    refreshPlaces();
}

// Rebuilds both boxes from the store and selects again by id, because clear() loses the selection
// and a changed list may shift the positions. An id that is not listed gives -1 from findData(),
// which leaves the box blank.
void ReceivePurchasePage::refreshPlaces() {
    warehouses->clear();
    for (const Warehouse& warehouse : store.lists().warehouses) {
        if (warehouse.active)
            warehouses->addItem(warehouse.name, warehouse.id);
    }
    warehouses->setCurrentIndex(warehouseId ? warehouses->findData(*warehouseId) : -1);
    locations->clear();
    if (warehouseId) {
        const QFontMetrics metrics(locations->font());
        for (const WarehouseLocation& location : store.locationsOf(*warehouseId)) {
            // The path is cut to 260 pixels so that a deep location does not widen the box; the
            // tooltip on the row just added keeps it in full.
            locations->addItem(metrics.elidedText(location.pathLabel(), Qt::ElideRight, 260), location.id);
            locations->setItemData(locations->count() - 1, location.pathLabel(), Qt::ToolTipRole);
        }
    }
    locations->setCurrentIndex(locationId ? locations->findData(*locationId) : -1);
}

void ReceivePurchasePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placeChosen)
        return;
    // A page can be shown many times, but the default must not replace a later choice. The flag is
    // set before the timer is queued, so a second show event cannot queue another. The zero timer
    // runs the choice once this event is done, and not at all if the page is destroyed first.
    placeChosen = true;
    QTimer::singleShot(0, this, &ReceivePurchasePage::chooseDefaultPlace);
}

// Preselects the default warehouse and its default location, first asking the store to ensure a
// warehouse when it lists none. If that fails, the message is shown and both ids stay empty, so
// submit() will ask for a warehouse.
void ReceivePurchasePage::chooseDefaultPlace() {
    if (store.lists().warehouses.empty()) {
        try {
            store.ensureDefaultWarehouse();
        } catch (const std::exception& failure) {
            showMessage(this, failureText(failure));
            return;
        }
    }
    const std::optional<Warehouse> warehouse = store.defaultWarehouse();
    const std::optional<QString> defaultId = warehouse ? std::optional(warehouse->id) : std::nullopt;
    std::optional<QString> location;
    if (defaultId) {
        if (const std::optional<WarehouseLocation> found = store.defaultLocationFor(*defaultId))
            location = found->id;
    }
    // Equal optionals, including two empty ones, mean there is nothing to redraw.
    if (defaultId == warehouseId && location == locationId)
        return;
    warehouseId = defaultId;
    locationId = location;
    refresh();
}

void ReceivePurchasePage::chooseWarehouse(const std::optional<QString>& id) {
    warehouseId = id;
    // A location belongs to one warehouse, so the old one is dropped before the new default is
    // looked up; without a default the location stays empty.
    locationId.reset();
    if (id) {
        if (const std::optional<WarehouseLocation> found = store.defaultLocationFor(*id))
            locationId = found->id;
    }
    refresh();
}

void ReceivePurchasePage::setExpiry(qsizetype line, std::optional<DateTime> expiry) {
    // The at() call throws on a line outside the inputs, which matters because this method is
    // public.
    inputs.at(static_cast<size_t>(line)).expiry = std::move(expiry);
    refresh();
}

QCoro::Task<> ReceivePurchasePage::pickExpiry(qsizetype line) {
    const QPointer<QWidget> shown(this);
    // Every value is settled before the wait: the compiler we build with miscompiles a conditional
    // among an awaited call's arguments, and the page's inputs may be gone once it resumes.
    const QDate today = now().date();
    const std::optional<DateTime> chosen = inputs.at(static_cast<size_t>(line)).expiry;
    const QDate initial = chosen ? chosen->date() : today.addDays(30);
    const QString title = QStringLiteral("Caducidad del lote");
    const std::optional<QDate> picked =
        co_await pickDate(*this, title, today.addDays(-1), today.addDays(3650), initial);
    // The check on the page comes before any use of its members, since it may have been closed
    // while the dialog was open. A dismissed dialog leaves the earlier expiry as it was.
    if (!stillShown(shown) || !picked)
        co_return;
    setExpiry(line, DateTime::local(picked->year(), picked->month(), picked->day()));
}

// Collects and checks all lines before anything is written, so each early return leaves the typed
// form as it is and the button usable. The busy test also covers direct calls, which a disabled
// button does not stop.
void ReceivePurchasePage::submit() {
    if (busy)
        return;
    if (!warehouseId) {
        showMessage(this, QStringLiteral("Selecciona una bodega."));
        return;
    }
    OrderReceipt receipt;
    receipt.warehouseId = *warehouseId;
    receipt.locationId = locationId;
    // The role is checked again here because hiding the row does not uncheck the switch: it could
    // still be on after the signed-in user changes.
    receipt.allowOverage = overage->isChecked() && isSignedInAdmin(store);
    // The keys are positions in `opened`, and that same order goes to the store with the receipt,
    // so both sides count the lines alike.
    for (size_t index = 0; index < inputs.size() && index < opened.lines.size(); ++index) {
        const LineInputs& input = inputs[index];
        const PurchaseLine& line = opened.lines[index];
        const double quantity = typedQuantity(input.quantity->text());
        // A line with no quantity did not arrive now, so its lot, expiry and serials are not asked
        // for.
        if (quantity <= 0)
            continue;
        const auto key = static_cast<qsizetype>(index);
        receipt.quantities.insert(key, quantity);
        const CatalogItem* item = store.itemById(line.itemId);
        // The quantity has already been entered; without the article there is no tracking mode to
        // check, so the line goes on without lot or serials.
        if (item == nullptr)
            continue;
        // The mode is read afresh and may have changed since the card was built, so the widget is
        // tested too.
        if (item->stockMode == StockMode::lot && input.lotCode != nullptr) {
            const QString code = input.lotCode->text().trimmed();
            if (code.isEmpty()) {
                showMessage(this, QStringLiteral("Captura el lote de ") + item->name + u'.');
                return;
            }
            // Only perishable articles must have an expiry; for other lots it goes into the
            // receipt as it is, possibly empty.
            if (item->perishable && !input.expiry) {
                showMessage(this, QStringLiteral("Captura la caducidad de ") + item->name + u'.');
                return;
            }
            receipt.lots.insert(key, ReceivedLot{.code = code, .expiresAt = input.expiry});
        } else if (item->stockMode == StockMode::serial && input.serials != nullptr) {
            const QStringList serials = parseSerialsText(input.serials->toPlainText());
            // The expected number is worked out from the line as well as the typed quantity. The
            // count must match exactly: if 12 are wanted, both 11 and 13 stop the receipt.
            const qint64 wanted = serialsWanted(line, quantity);
            if (serials.size() != wanted) {
                showMessage(this, QStringLiteral("Debes capturar ") + countText(wanted, u"serie", u"series") +
                                      QStringLiteral(" para ") + item->name + u'.');
                return;
            }
            receipt.serials.insert(key, serials);
        }
    }
    // Set before refresh(), which turns it into a disabled button for the duration of the write.
    busy = true;
    spinner->start();
    refresh();
    // Handlers that run during the write may close the page, so the pointer is taken beforehand
    // and tested before members are used again.
    const QPointer<QWidget> shown(this);
    std::optional<Purchase> written;
    try {
        written = store.receiveAgainstOrder(opened, receipt);
    } catch (const std::exception& failure) {
        if (stillShown(shown))
            showMessage(this, failureText(failure));
    }
    if (!stillShown(shown))
        return;
    // Cleared on success and failure alike, and before refresh(), which would otherwise leave the
    // button disabled. After a failure `written` is empty and the form stays open for another try.
    busy = false;
    spinner->stop();
    refresh();
    if (!written)
        return;
    // The signal must go out before the page closes: openReceivePurchase() keeps the receipt from
    // it, and closing ends its wait. The other way round it could complete with none.
    emit received(*written);
    finishPageOf(*this);
}

QCoro::Task<std::optional<Purchase>> openReceivePurchase(QWidget& from, VeltoStore& store,
                                                         PurchaseOrder order) {
    PageNavigator* navigator = PageNavigator::of(&from);
    if (navigator == nullptr)
        co_return std::nullopt;
    // Built from the id before the lambda below moves the order away. One key per order keeps what
    // was typed for different orders apart.
    const QString key = QStringLiteral("recepcion:") + order.id;
    const QPointer<PushedPage> pushed = navigator->pushKeeping(key, [&] {
        auto* made = new ReceivePurchasePage(store, std::move(order));
        return navigator->push(made, made->windowTitle());
    });
    auto* page = qobject_cast<ReceivePurchasePage*>(pushed->content());
    // Shared with the handler because the page may outlive this coroutine; a receipt announced
    // later then still writes to valid memory.
    const auto kept = std::make_shared<std::optional<Purchase>>();
    QObject::connect(page, &ReceivePurchasePage::received, page,
                     [kept](const Purchase& receipt) { *kept = receipt; });
    // Left, even when kept with what was typed, it has answered this opening.
    Settlement closed;
    QObject::connect(pushed, &PushedPage::dismissed, &closed, &Settlement::settled);
    // Destruction ends the wait as well, so a page deleted without being dismissed does not leave
    // the caller suspended.
    QObject::connect(pushed, &QObject::destroyed, &closed, &Settlement::settled);
    co_await qCoro(&closed, &Settlement::settled);
    co_return *kept;
}

} // namespace velto
