/*
 * Builds the form for one place, has the shared roster dialog show it and ask for a name, then
 * turns the fields into a record. The dialog writes nothing to the store: the caller gets the
 * finished place or none. An existing place is the starting point for the fields and for the
 * result.
 */
#include "features/agenda/place_dialog.h"

#include "core/blank_text.h"
#include "core/ids.h"
#include "data/store/giro_config.h"
#include "features/agenda/place_kinds.h"
#include "features/agenda/roster_dialog.h"
#include "features/agenda/roster_switch.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_dialog.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int placeDialogWidth = 440;

QComboBox* placeKindBox(const std::vector<PlaceKind>& kinds, PlaceKind chosen, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("placeKind"));
    for (const PlaceKind kind : kinds)
        box->addItem(placeKindLabel(kind), static_cast<int>(kind));
    // findData gives -1 for a kind that is not on offer, and max turns that into 0. Such a place
    // opens on the first kind, and saving it stores that one.
    box->setCurrentIndex(std::max(0, box->findData(static_cast<int>(chosen))));
    return box;
}

} // namespace

QCoro::Task<std::optional<ServicePlace>> askServicePlace(QWidget& context, const GiroConfig& vocab,
                                                         std::optional<ServicePlace> existing) {
    // Keeps the front() call below from reading an empty list.
    if (vocab.placeKinds.empty())
        co_return std::nullopt;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    reserveDialogWidth(*column, placeDialogWidth);

    auto* name = new QLineEdit(existing ? existing->name : QString(), body);
    name->setObjectName(QStringLiteral("placeName"));
    column->addWidget(captionedField(QStringLiteral("Nombre"), name, body));
    QComboBox* kind =
        placeKindBox(vocab.placeKinds, existing ? existing->kind : vocab.placeKinds.front(), body);
    column->addWidget(captionedField(QStringLiteral("Tipo"), kind, body));
    auto* address = new QLineEdit(existing ? existing->address.value_or(QString()) : QString(), body);
    address->setObjectName(QStringLiteral("placeAddress"));
    column->addWidget(captionedField(QStringLiteral("Dirección (sucursal o visita)"), address, body));
    ToggleSwitch* active = activeInAgendaSwitch(existing ? existing->active : true, *column, body);

    // Kind, address and switch are read after this wait, so `body` has to be alive whenever a name
    // comes back.
    const std::optional<QString> trimmedName =
        co_await askRosterName(context, vocab.placeSingular, QStringLiteral("placeDialog"), body, *name);
    if (!trimmedName)
        co_return std::nullopt;

    // Copying the existing record keeps its id and whatever else the form does not show; only a
    // new place gets a fresh id.
    ServicePlace place;
    if (existing)
        place = *existing;
    else
        place.id = newUuid();
    place.name = *trimmedName;
    // Reverses the cast in placeKindBox, which stored each kind as an int beside its label.
    place.kind = static_cast<PlaceKind>(kind->currentData().toInt());
    place.active = active->isChecked();
    place.address = trimmedOrNone(address->text());
    co_return place;
}

} // namespace velto
