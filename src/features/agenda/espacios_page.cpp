/*
 * Shows the places for appointments as cards and lets an administrator change or add one. A
 * refresh reads the business kind's wording and allowed place kinds anew, drops the cards and
 * builds one for each stored place of an allowed kind. It runs once in the constructor and again
 * on the store's changed signal. Editing awaits the place dialog and passes its result to the
 * store.
 */
#include "features/agenda/espacios_page.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/agenda/place_dialog.h"
#include "features/agenda/place_kinds.h"
#include "features/agenda/roster_card.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/guarded_action.h"
#include "widgets/round_avatar.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QPointer>
#include <algorithm>

namespace velto {

namespace {

constexpr int placeBadgeSize = 40;

// The parts are joined in a fixed order and missing ones leave no separator: an inactive table
// without an address reads "Mesa · inactivo".
QString placeDetail(const ServicePlace& place) {
    QString detail = placeKindLabel(place.kind);
    if (place.address && !place.address->isEmpty())
        detail += QStringLiteral(" · ") + *place.address;
    if (!place.active)
        detail += QStringLiteral(" · inactivo");
    return detail;
}

} // namespace

EspaciosPage::EspaciosPage(VeltoStore& store, QWidget* parent)
    : RosterPage(QStringLiteral("Según el giro: consultorios, cabinas, sucursales o visitas a domicilio. El "
                                "horario se cruza si el espacio ya está ocupado."),
                 QStringLiteral("add_business"), parent)
    , store(store) {
    setObjectName(QStringLiteral("espaciosPage"));
    connect(&addButton(), &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void EspaciosPage::refresh() {
    const GiroConfig& vocab = store.vocab();
    const bool admin = isSignedInAdmin(store);
    setWindowTitle(vocab.placePlural);
    clearCards();
    for (const ServicePlace& place : store.lists().places) {
        // Checked at each refresh, so a change in the allowed kinds hides or brings back places
        // without touching the stored records.
        if (std::ranges::find(vocab.placeKinds, place.kind) == vocab.placeKinds.end())
            continue;
        auto* badge = new RoundAvatar(placeBadgeSize);
        badge->showIcon(placeKindIcon(place.kind));
        auto* card = new RosterCard(badge, place.name, placeDetail(place), admin);
        card->setObjectName(QStringLiteral("place-") + place.id);
        // Captures a copy of the place, as the reference into the store's list may not last until
        // the click.
        connect(card, &RosterCard::chosen, this, [this, place] { edit(place); });
        addCard(card);
    }
    showAddButton(admin, vocab.placeSingular);
}

QCoro::Task<> EspaciosPage::edit(std::optional<ServicePlace> existing) {
    // Guards against the page closing during the dialog; members are used again only after the
    // check.
    const QPointer<QWidget> shown(this);
    const std::optional<ServicePlace> place =
        co_await askServicePlace(*this, store.vocab(), std::move(existing));
    if (!stillShown(shown) || !place)
        co_return;
    // The lambda borrows `place` from this coroutine's frame and must not be kept beyond it.
    runGuarded(*this, [this, &place] { store.savePlace(*place); });
}

} // namespace velto
