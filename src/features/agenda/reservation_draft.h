#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/customers/appointment.h"
#include "features/agenda/reservation_editor.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// The whole number a duration text holds; none for any other text.
std::optional<qint64> wholeMinutes(const QString& text);

// The services a booking can take: the business kind's active services in catalogue order, then the
// articles the opportunity's lines name (of any kind, active or not) that are not among them yet. The
// opportunity is the one given, else the existing appointment's.
std::vector<CatalogItem> bookableServices(const VeltoStore& store, const ReservationEditorRequest& request);

// The values of the reservation editor while it is open, and the rules that tie them together.
struct ReservationDraft {
    const VeltoStore* catalogue = nullptr; // where the articles named are looked up
    std::vector<CatalogItem> services;
    std::optional<Appointment> existing;
    std::optional<QString> opportunityId;
    QString serviceId;
    QStringList extras; // in the order added, each once
    std::optional<QString> customerId;
    QString staffId;
    QString placeId;
    DateTime start;
    AppointmentStatus status = AppointmentStatus::booked;
    QString notes;
    std::optional<QString> visitAddress;
    QString duration; // as typed

    static constexpr qint64 fallbackMinutes = 30;
    static constexpr qint64 longestMinutes = 24 * 60;
    static constexpr int suggestionLimit = 25;

    // The form's first values; the store has at least one service, staff member and place.
    static ReservationDraft open(const VeltoStore& store, const ReservationEditorRequest& request,
                                 std::vector<CatalogItem> services);

    // The catalogue's article with that id, of any kind; valid until the store's next change.
    const CatalogItem* item(const QString& id) const;
    // The service chosen: it is no longer an extra and the duration becomes its own.
    void chooseService(const QString& id);
    // An extra added once; its minutes are added to the duration then.
    void addExtra(const QString& id);
    // An extra dropped with its minutes, the duration kept within 1..1440.
    void removeExtra(const QString& id);
    // The services whose name holds the typed text (any case) that are neither the service nor an
    // extra, the first 25 in list order; none for a blank text.
    std::vector<CatalogItem> extraSuggestions(const QString& typed) const;

    // The duration text's minutes, 30 when it is not a whole number.
    qint64 minutesOrFallback() const;
    // The booking as the clash check and the free starts see it: no extras, confirmation none, the
    // duration within 1..1440.
    Appointment check() const;
    // Whether "Guardar" may store it, given the clash of the check appointment.
    bool savable(const std::optional<QString>& conflict) const;
    // The appointment to store; a new booking takes `newId`.
    Appointment built(const QString& newId) const;
};

} // namespace velto
