/*
 * Offers the lot inputs for a stock adjustment: choosing an existing lot, or entering the code and
 * expiry of a new one. The owner passes its current choices to follow(), which rebuilds the lot
 * list through candidateLots() and decides which inputs are visible. User actions do not change
 * these choices here; they go out as signals, and the owner is expected to call follow() again
 * with the new state. The typed code is the exception: it stays in the line edit, which the owner
 * reads through newLotCode().
 */
#include "features/wms/lot_adjust_fields.h"

#include "core/clock.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/wms/wms_texts.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/pickers/date_picker_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// Zero counts as an inflow, so an adjustment without a quantity yet offers the new-lot inputs.
bool inflow(const LotContext& context) {
    return context.qty >= 0;
}

QString lotEntry(const StockLot& lot) {
    QString text = lot.code + QStringLiteral(" · ") + wmsQty(lot.qty);
    if (lot.expiresAt)
        text += QStringLiteral(" · cad. ") + formatDayKey(*lot.expiresAt);
    return text;
}

} // namespace

// Returns copies of the matching lots. Each filter applies only when both sides are known: a lot
// without a warehouse or location passes, and without a chosen warehouse the lots of all
// warehouses do. Without an article the result is empty.
std::vector<StockLot> candidateLots(const VeltoStore& store, const LotContext& context) {
    std::vector<StockLot> found;
    if (context.item == nullptr)
        return found;
    std::optional<QString> defaultLocation;
    if (context.warehouseId) {
        if (const auto location = store.defaultLocationFor(*context.warehouseId))
            defaultLocation = location->id;
    }
    for (const StockLot& lot : store.lists().stockLots) {
        if (lot.itemId != context.item->id)
            continue;
        if (context.warehouseId && lot.warehouseId && *lot.warehouseId != *context.warehouseId)
            continue;
        if (context.warehouseId && defaultLocation && lot.locationId && *lot.locationId != *defaultLocation)
            continue;
        // An outflow needs stock to take from; an inflow may also refill a lot at zero or below.
        if (!inflow(context) && lot.qty <= 0)
            continue;
        found.push_back(lot);
    }
    // Lots with a date come before those without, then the earlier date wins. Undated A, B of 10
    // May and C of 3 May become C, B, A. Two undated lots compare as equal, and the stable sort
    // keeps equal ones in the store's order.
    std::ranges::stable_sort(found, [](const StockLot& a, const StockLot& b) {
        if (a.expiresAt.has_value() != b.expiresAt.has_value())
            return a.expiresAt.has_value();
        return a.expiresAt && *a.expiresAt < *b.expiresAt;
    });
    return found;
}

LotAdjustFields::LotAdjustFields(const VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , lotLabel(new QLabel)
    , lots(new QComboBox)
    , noLots(new QLabel(QStringLiteral(
          "No hay lotes disponibles en esta bodega. Una salida debe indicar un lote existente.")))
    , code(new QLineEdit)
    , codeCaption(new QLabel(QStringLiteral("La entrada creará este lote en la bodega elegida.")))
    , expiry(new QPushButton)
    , startNew(new QPushButton(QStringLiteral("Capturar un lote nuevo"))) {
    setObjectName(QStringLiteral("lotAdjustFields"));
    lotLabel->setProperty("veltoRole", QStringLiteral("muted"));
    lotLabel->setBuddy(lots);
    lots->setObjectName(QStringLiteral("adjustLot"));
    noLots->setObjectName(QStringLiteral("adjustNoLots"));
    noLots->setWordWrap(true);
    noLots->setProperty("veltoRole", QStringLiteral("error"));
    code->setObjectName(QStringLiteral("adjustNewLotCode"));
    code->setPlaceholderText(QStringLiteral("Código del nuevo lote"));
    code->setAccessibleName(QStringLiteral("Código del nuevo lote"));
    // Merely a hint for on-screen keyboards; it does not convert text typed in lower case.
    code->setInputMethodHints(Qt::ImhUppercaseOnly);
    codeCaption->setProperty("veltoRole", QStringLiteral("muted"));
    codeCaption->setWordWrap(true);
    expiry->setObjectName(QStringLiteral("adjustLotExpiry"));
    expiry->setProperty("veltoRole", QStringLiteral("text"));
    expiry->setAutoDefault(false);
    startNew->setObjectName(QStringLiteral("adjustStartNewLot"));
    startNew->setProperty("veltoRole", QStringLiteral("text"));
    startNew->setAutoDefault(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(lotLabel);
    column->addWidget(lots);
    column->addWidget(noLots);
    column->addWidget(code);
    column->addWidget(codeCaption);
    column->addWidget(expiry, 0, Qt::AlignLeft);
    column->addWidget(startNew, 0, Qt::AlignLeft);

    // activated fires for choices made by the user, not for setCurrentIndex(), so follow() does
    // not trigger it. Entry n of the box stands for lotIds[n - 1].
    connect(lots, &QComboBox::activated, this, [this](int index) {
        // The first entry is "none": an inflow may add to no existing lot.
        if (index > 0)
            emit lotChosen(lotIds.at(static_cast<std::size_t>(index - 1)));
        else
            emit newLotStarted();
    });
    connect(startNew, &QPushButton::clicked, this, &LotAdjustFields::newLotStarted);
    connect(expiry, &QPushButton::clicked, this, &LotAdjustFields::pickExpiry);
}

void LotAdjustFields::follow(const LotContext& context) {
    // Kept for pickExpiry(), which later reads the expiry from it as its starting date.
    shown = context;
    const bool in = inflow(context);
    const std::vector<StockLot> candidates = candidateLots(store, context);
    // Must be refilled together with the box, as the index of an entry is what leads back to its
    // lot id.
    lotIds.clear();
    {
        // Clearing and filling the box changes its current index; blocked signals keep listeners
        // from taking that for a choice.
        const QSignalBlocker quiet(lots);
        lots->clear();
        lots->addItem(in ? QStringLiteral("Ninguno (lote nuevo)") : QStringLiteral("Elige un lote"));
        for (const StockLot& lot : candidates) {
            lots->addItem(lotEntry(lot));
            lotIds.push_back(lot.id);
        }
        // The chosen lot is found again by id because its position may have changed. With ids a,
        // b, c and b chosen, the position is 1 and the entry 2; no choice, or one that is not
        // among the candidates, selects entry 0.
        const auto chosen = context.lotId ? std::ranges::find(lotIds, *context.lotId) : lotIds.end();
        lots->setCurrentIndex(chosen == lotIds.end() ? 0 : static_cast<int>(chosen - lotIds.begin()) + 1);
    }
    lotLabel->setText(in ? QStringLiteral("Agregar a lote existente (opcional)")
                         : QStringLiteral("Lote a dar de baja"));
    lots->setAccessibleName(lotLabel->text());
    lotLabel->setVisible(!candidates.empty());
    lots->setVisible(!candidates.empty());
    // An outflow without candidates cannot go on, so it gets the message. An inflow in the same
    // case just goes on with the new-lot inputs.
    noLots->setVisible(candidates.empty() && !in);
    // An inflow is a new lot until an existing one is chosen. Then the code and expiry inputs give
    // way to the button that starts a new lot again.
    const bool newLot = in && !context.lotId;
    code->setVisible(newLot);
    codeCaption->setVisible(newLot);
    const bool perishable = context.item != nullptr && context.item->perishable;
    expiry->setVisible(newLot && perishable);
    expiry->setText(context.expiry ? QStringLiteral("Caduca ") + formatDayKey(*context.expiry)
                                   : QStringLiteral("Caducidad del lote (obligatoria)"));
    const VeltoTheme& theme = VeltoTheme::of(this);
    // Made again on each call, so the icon follows the theme colour in force at that time.
    expiry->setIcon(materialIcon(QStringLiteral("event"), theme.colors.primary));
    startNew->setVisible(in && context.lotId.has_value());
    startNew->setIcon(materialIcon(QStringLiteral("add"), theme.colors.primary));
}

void LotAdjustFields::pickExpiry() {
    // The widget may be destroyed while the dialog is open. The pointer is a parameter and not a
    // capture, so it lives in the coroutine's own frame, and it turns null when the widget goes.
    // The part before co_await runs at once, while the widget surely exists.
    [](QPointer<LotAdjustFields> self) -> QCoro::Task<> {
        const DateTime moment = now();
        // Starts at the expiry already chosen, else 30 days ahead. On 15 March 2025 that is 14
        // April 2025, with a range from 14 March 2025 to 1 January 2045.
        const QDate start = self->shown.expiry ? self->shown.expiry->date() : moment.addDays(30).date();
        const QString title = QStringLiteral("Caducidad del lote");
        const QDate first = moment.addDays(-1).date();
        const QDate last(moment.date().year() + 20, 1, 1);
        const std::optional<QDate> day = co_await pickDate(*self, title, first, last, start);
        // A cancelled dialog gives no day and changes nothing. A chosen one is only announced; the
        // button text changes when follow() brings the new expiry back.
        if (self && day)
            emit self->expiryChosen(DateTime::local(day->year(), day->month(), day->day()));
    }(this);
}

} // namespace velto
