#pragma once

#include "domain/models/customers/appointment.h"
#include "domain/models/customers/sales_opportunity.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

namespace velto {

class VeltoStore;

// What the editor is opened for: a new booking at `day` (staff member and place proposed), an
// `existing` appointment, or a booking for an `opportunity`, whose lines become bookable services.
// Each member starts empty, so a caller names only those it sets ({.day = ..., .staffId = ...}).
struct ReservationEditorRequest {
    std::optional<DateTime> day = std::nullopt;
    std::optional<QString> staffId = std::nullopt;
    std::optional<QString> placeId = std::nullopt;
    std::optional<Appointment> existing = std::nullopt;
    std::optional<SalesOpportunity> opportunity = std::nullopt;
};

// Books or edits an appointment in a dialog over `context` with a live clash check and the free starts
// of the day. Without services, or without active staff or places, it says so and opens nothing. A
// refused save keeps the dialog open with its entries and the store's message.
QCoro::Task<> showReservationEditor(QWidget& context, VeltoStore& store, ReservationEditorRequest request);

} // namespace velto
