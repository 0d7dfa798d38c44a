/*
 * Keeps the state of a reservation while it is edited. The draft opens from an existing
 * appointment if there is one, otherwise from the request and defaults; its methods then change
 * services, extras and duration together. From it come a trial appointment, the decision whether
 * it may be saved, and the final record. The duration stays as typed text and is parsed at each
 * use, since it may be unreadable at any moment. The draft points to the store, which must outlive
 * it.
 */
#include "features/agenda/reservation_draft.h"

#include "core/blank_text.h"
#include "core/clock.h"
#include "data/store/velto_store.h"

#include <algorithm>

namespace velto {

namespace {

// An opportunity given in the request wins over the one the appointment refers to. An id that is
// no longer in the store's list counts as no opportunity.
std::optional<SalesOpportunity> bookedOpportunity(const VeltoStore& store,
                                                  const ReservationEditorRequest& request) {
    if (request.opportunity)
        return request.opportunity;
    if (!request.existing || !request.existing->opportunityId)
        return std::nullopt;
    const auto& opportunities = store.lists().opportunities;
    const auto found =
        std::ranges::find(opportunities, *request.existing->opportunityId, &SalesOpportunity::id);
    return found != opportunities.end() ? std::optional(*found) : std::nullopt;
}

// The wanted id when one of the active records has it, else the first active record's.
template <typename Record>
QString activeOrFirst(const std::vector<Record>& active, const std::optional<QString>& wanted) {
    // Needs at least one active record, as front() on an empty vector is undefined. An appointment
    // whose staff member or place has become inactive therefore opens on the first active one.
    if (wanted && std::ranges::find(active, *wanted, &Record::id) != active.end())
        return *wanted;
    return active.front().id;
}

// An unknown item and an item without a duration both count as fallbackMinutes.
qint64 itemMinutes(const CatalogItem* item) {
    return item != nullptr ? item->durationMinutes.value_or(ReservationDraft::fallbackMinutes)
                           : ReservationDraft::fallbackMinutes;
}

} // namespace

std::optional<qint64> wholeMinutes(const QString& text) {
    bool whole = false;
    // " 45 " gives 45, while an empty text or "45.5" gives none. Zero and negative numbers are
    // read as they are, so callers check the range.
    const qint64 minutes = text.trimmed().toLongLong(&whole);
    return whole ? std::optional(minutes) : std::nullopt;
}

std::vector<CatalogItem> bookableServices(const VeltoStore& store, const ReservationEditorRequest& request) {
    std::vector<CatalogItem> services = store.catalogItems();
    std::erase_if(services, [](const CatalogItem& item) { return item.kind != ItemKind::service; });
    if (const auto opportunity = bookedOpportunity(store, request)) {
        // Lines of the opportunity are added whatever their kind, so the list can hold items that
        // are not services. Items the store no longer knows and those already listed are skipped.
        for (const QuoteLine& line : opportunity->lines) {
            const CatalogItem* item = store.itemById(line.itemId);
            if (item != nullptr && std::ranges::find(services, item->id, &CatalogItem::id) == services.end())
                services.push_back(*item);
        }
    }
    return services;
}

// Without an existing appointment, `services` must not be empty, since its first entry becomes the
// chosen service.
ReservationDraft ReservationDraft::open(const VeltoStore& store, const ReservationEditorRequest& request,
                                        std::vector<CatalogItem> services) {
    ReservationDraft draft;
    draft.catalogue = &store;
    draft.services = std::move(services);
    draft.existing = request.existing;
    const std::optional<Appointment>& existing = request.existing;
    draft.serviceId = existing ? existing->serviceItemId : draft.services.front().id;
    if (existing)
        draft.extras = existing->extraServiceIds;
    // addExtra refuses repeats, but a stored list may hold some; removing them here gives the
    // draft one entry per id from the start.
    draft.extras.removeDuplicates();
    // The existing appointment decides, even when the request carries an opportunity with another
    // customer.
    if (existing)
        draft.customerId = existing->customerId;
    else if (request.opportunity)
        draft.customerId = request.opportunity->customerId;
    draft.staffId = activeOrFirst(store.activeStaff(), existing ? existing->staffId : request.staffId);
    draft.placeId = activeOrFirst(store.activePlaces(), existing ? existing->placeId : request.placeId);
    if (existing) {
        draft.start = existing->startAt;
    } else if (request.day) {
        draft.start = *request.day;
    } else {
        // The clock is read once, so date and hour belong to the same moment even around midnight.
        // Only the hour is passed on, not the minutes.
        const DateTime clock = now();
        draft.start = DateTime::local(clock.date().year(), clock.date().month(), clock.date().day(),
                                      clock.time().hour());
    }
    draft.status = existing ? existing->status : AppointmentStatus::booked;
    draft.notes = existing ? existing->notes.value_or(QString()) : QString();
    draft.visitAddress = existing ? existing->visitAddress : std::nullopt;
    if (existing && existing->opportunityId)
        draft.opportunityId = existing->opportunityId;
    else if (request.opportunity)
        draft.opportunityId = request.opportunity->id;
    // A duration stored on the appointment wins over the service's own. The optional always holds
    // a value here, because itemMinutes falls back to a fixed number.
    const std::optional<qint64> minutes = existing && existing->durationMinutes
                                              ? existing->durationMinutes
                                              : std::optional(itemMinutes(draft.item(draft.serviceId)));
    draft.duration = QString::number(*minutes);
    return draft;
}

const CatalogItem* ReservationDraft::item(const QString& id) const {
    return catalogue->itemById(id);
}

void ReservationDraft::chooseService(const QString& id) {
    serviceId = id;
    // A service is either the main one or an extra, so the one chosen as main leaves the extras.
    extras.removeAll(id);
    duration = QString::number(itemMinutes(item(id)));
}

void ReservationDraft::addExtra(const QString& id) {
    // Leaving early keeps a repeated choice from adding its minutes twice.
    if (extras.contains(id))
        return;
    extras.append(id);
    // With "60" in the field, an extra of 30 minutes makes it "90". A text that is no whole number
    // counts as fallbackMinutes before the sum.
    duration = QString::number(minutesOrFallback() + itemMinutes(item(id)));
}

void ReservationDraft::removeExtra(const QString& id) {
    // An id that was not among the extras must not shorten the duration.
    if (extras.removeAll(id) == 0)
        return;
    // The typed duration may be shorter than the extra: 20 less 30 is -10, which the clamp raises
    // to 1.
    duration =
        QString::number(std::clamp(minutesOrFallback() - itemMinutes(item(id)), qint64(1), longestMinutes));
}

std::vector<CatalogItem> ReservationDraft::extraSuggestions(const QString& typed) const {
    const QString wanted = typed.trimmed().toLower();
    std::vector<CatalogItem> found;
    // Every name contains the empty text, so a blank search would otherwise suggest services at
    // random length up to the limit.
    if (wanted.isEmpty())
        return found;
    for (const CatalogItem& candidate : services) {
        if (std::ssize(found) == suggestionLimit)
            break;
        // The kind is tested again because bookableServices also lets in other items from an
        // opportunity.
        if (candidate.kind == ItemKind::service && candidate.id != serviceId &&
            !extras.contains(candidate.id) && candidate.name.toLower().contains(wanted))
            found.push_back(candidate);
    }
    return found;
}

qint64 ReservationDraft::minutesOrFallback() const {
    return wholeMinutes(duration).value_or(fallbackMinutes);
}

// Builds an appointment to test rather than to store. It is complete at any moment of typing: an
// unreadable duration becomes fallbackMinutes and "0" becomes 1. A new reservation has no id yet
// and goes under "preview"; an existing one keeps its own.
Appointment ReservationDraft::check() const {
    Appointment checked;
    checked.id = existing ? existing->id : QStringLiteral("preview");
    checked.startAt = start;
    checked.serviceItemId = serviceId;
    checked.status = status;
    checked.staffId = staffId;
    checked.placeId = placeId;
    checked.durationMinutes = std::clamp(minutesOrFallback(), qint64(1), longestMinutes);
    return checked;
}

bool ReservationDraft::savable(const std::optional<QString>& conflict) const {
    // Only these three statuses make a conflict block the save; a cancelled, charged or missed
    // appointment can be saved in spite of one.
    const bool takesTime = status == AppointmentStatus::booked || status == AppointmentStatus::confirmed ||
                           status == AppointmentStatus::inProgress;
    const std::optional<qint64> minutes = wholeMinutes(duration);
    // Unlike check, this accepts no substitute for an unreadable duration: the typed text itself
    // must be a whole number above zero.
    return (!takesTime || !conflict) && minutes && *minutes > 0;
}

// The record starts blank, so a field added to Appointment has to be copied here too, or editing
// would drop its stored value.
Appointment ReservationDraft::built(const QString& newId) const {
    Appointment made;
    made.id = existing ? existing->id : newId;
    made.startAt = start;
    made.serviceItemId = serviceId;
    // An appointment already charged stays charged, whatever status the draft holds.
    made.status =
        existing && existing->status == AppointmentStatus::charged ? AppointmentStatus::charged : status;
    made.customerId = customerId;
    made.staffId = staffId;
    made.placeId = placeId;
    // The sale, like the customer's answer and the time of sending below, is carried over from the
    // existing appointment and not edited in the draft.
    made.saleId = existing ? existing->saleId : std::nullopt;
    made.notes = trimmedOrNone(notes);
    // Stays empty when the text is no whole number; savable turns such a draft down.
    made.durationMinutes = wholeMinutes(duration);
    made.visitAddress = trimmedOrNone(visitAddress.value_or(QString()));
    made.clientConfirm = existing ? existing->clientConfirm : ClientConfirmStatus::none;
    made.whatsappSentAt = existing ? existing->whatsappSentAt : std::nullopt;
    made.opportunityId = opportunityId;
    made.extraServiceIds = extras;
    return made;
}

} // namespace velto
