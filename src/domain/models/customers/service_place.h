/*
 * Holds the data of a place where appointments are held, with its conversion to and from a
 * key-value map.
 */
#pragma once

#include "domain/enums/agenda_enums.h"
#include "quarnel/api/value.h"

#include <optional>

namespace velto {

// Where an appointment takes place.
class ServicePlace {
public:
    QString id;
    QString name;
    PlaceKind kind = PlaceKind::station;
    bool active = true;
    std::optional<QString> address;

    static ServicePlace fromMap(const quarnel::Map& map);
    quarnel::Map toMap() const;

    // Compares all fields, so two copies with the same id but different addresses are unequal.
    bool operator==(const ServicePlace&) const = default;
};

} // namespace velto
