/*
 * Shows the lot or serial inputs an arriving article needs and gives back what was entered. follow
 * sets the tracking mode, which decides both the visible box and whether lot() or serials()
 * returns anything, so it has to run when the article changes. The serial hint is refreshed
 * separately, through showWanted, because it also depends on the purchase line and quantity. Edits
 * to the serials are passed on as a signal, which lets the owner call showWanted again.
 */
#include "features/compras/arrival_tracking_fields.h"

#include "core/clock.h"
#include "features/compras/receive_rules.h"
#include "theme/material_icons.h"
#include "widgets/labels/text_labels.h"
#include "widgets/pickers/date_picker_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

QVBoxLayout* arrivalColumn(QWidget* box) {
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    return column;
}

} // namespace

QPlainTextEdit* serialsInput(const QString& name, QWidget* parent) {
    auto* serials = new QPlainTextEdit(parent);
    serials->setObjectName(name);
    serials->setTabChangesFocus(true);
    // The heights follow the font, with 16 pixels added for the frame and margins: at a line
    // spacing of 20 the field goes from 76 to 176 pixels.
    const int lineHeight = serials->fontMetrics().lineSpacing();
    serials->setMinimumHeight(lineHeight * 3 + 16);
    serials->setMaximumHeight(lineHeight * 8 + 16);
    serials->setPlaceholderText(QStringLiteral("Series (una por línea o separadas por coma)"));
    return serials;
}

ArrivalTrackingFields::ArrivalTrackingFields(QWidget* parent)
    : QWidget(parent)
    , lotBox(new QWidget(this))
    , lotCode(new QLineEdit(lotBox))
    , expiring(new QPushButton(lotBox))
    , serialBox(new QWidget(this))
    , serialTexts(serialsInput(QStringLiteral("entrySerials"), serialBox))
    , wantedHint(mutedNote(QString(), serialBox)) {
    setObjectName(QStringLiteral("arrivalTracking"));
    lotCode->setObjectName(QStringLiteral("entryLotCode"));
    lotCode->setInputMethodHints(Qt::ImhUppercaseOnly);
    expiring->setObjectName(QStringLiteral("entryLotExpiry"));
    expiring->setIcon(materialIcon(QStringLiteral("calendar_month"), palette().color(QPalette::ButtonText)));
    // Keeps Enter in a dialog from pressing this button and opening the calendar.
    expiring->setAutoDefault(false);
    QVBoxLayout* lotColumn = arrivalColumn(lotBox);
    lotColumn->addWidget(captionedField(QStringLiteral("Código de lote"), lotCode, lotBox));
    lotColumn->addWidget(expiring, 0, Qt::AlignLeft);

    wantedHint->setObjectName(QStringLiteral("entrySerialsHint"));
    QVBoxLayout* serialColumn = arrivalColumn(serialBox);
    serialColumn->addWidget(captionedField(QStringLiteral("Series (una por línea o separadas por coma)"),
                                           serialTexts, serialBox));
    serialColumn->addWidget(wantedHint);

    QVBoxLayout* column = arrivalColumn(this);
    column->addWidget(lotBox);
    column->addWidget(serialBox);
    connect(expiring, &QPushButton::clicked, this, [this] { pickExpiry(this); });
    connect(serialTexts, &QPlainTextEdit::textChanged, this, &ArrivalTrackingFields::serialsEdited);
    // Starts with no article, so the whole widget is hidden until follow receives a tracked one.
    follow(std::nullopt);
}

void ArrivalTrackingFields::follow(const std::optional<CatalogItem>& item) {
    const std::optional<QString> shownId = item ? std::optional(item->id) : std::nullopt;
    // Only a different id clears the inputs. Following the same article again, for example after
    // its data changed, keeps what was typed.
    if (shownId != itemId) {
        itemId = shownId;
        lotCode->clear();
        chosenExpiry.reset();
        // Clearing text emits serialsEdited at once, while mode still holds the previous article's
        // value.
        serialTexts->clear();
    }
    mode = item ? std::optional(item->stockMode) : std::nullopt;
    perishable = item && item->perishable;
    // An empty mode equals no StockMode, so without an article both boxes are hidden.
    lotBox->setVisible(mode == StockMode::lot);
    serialBox->setVisible(mode == StockMode::serial);
    // isVisibleTo tells whether a box would show if this widget did. isVisible would be false for
    // as long as this widget is hidden, and it could never come back.
    setVisible(lotBox->isVisibleTo(this) || serialBox->isVisibleTo(this));
    showExpiry();
}

void ArrivalTrackingFields::showWanted(const PurchaseLine& line, double quantity) {
    wantedHint->setText(serialsHint(line, quantity, parseSerialsText(serialTexts->toPlainText()).size()));
}

std::optional<ReceivedLot> ArrivalTrackingFields::lot() const {
    if (mode != StockMode::lot)
        return std::nullopt;
    // The code is trimmed but may be empty, and the expiry may be absent; the caller gets the lot
    // either way.
    return ReceivedLot{.code = lotCode->text().trimmed(), .expiresAt = chosenExpiry};
}

QStringList ArrivalTrackingFields::serials() const {
    return mode == StockMode::serial ? parseSerialsText(serialTexts->toPlainText()) : QStringList();
}

void ArrivalTrackingFields::showExpiry() {
    expiring->setText(expiryButtonText(chosenExpiry, perishable));
}

// Static with a QPointer because the coroutine is suspended while the calendar is open and the
// widget may be destroyed meanwhile; the pointer then turns null, whereas a plain this would
// dangle.
QCoro::Task<> ArrivalTrackingFields::pickExpiry(QPointer<ArrivalTrackingFields> self) {
    const QDate today = now().date();
    // The calendar opens on the expiry already chosen, or 30 days ahead, and offers dates from
    // yesterday to 3650 days from today.
    const QDate initial = self->chosenExpiry ? self->chosenExpiry->date() : today.addDays(30);
    const std::optional<QDate> picked = co_await pickDate(*self, QStringLiteral("Caducidad del lote"),
                                                          today.addDays(-1), today.addDays(3650), initial);
    // Tested before any member is touched after the wait; a cancelled calendar leaves the earlier
    // expiry as it was.
    if (self == nullptr || !picked)
        co_return;
    self->chosenExpiry = DateTime::local(picked->year(), picked->month(), picked->day());
    self->showExpiry();
}

} // namespace velto
