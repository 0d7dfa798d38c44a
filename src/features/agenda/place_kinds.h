#pragma once

#include "domain/enums/agenda_enums.h"

#include <QString>

namespace velto {

// What a place of that kind is called on the agenda's screens: "Sillón / cabina".
QString placeKindLabel(PlaceKind kind);
// The Material icon of its list row.
QString placeKindIcon(PlaceKind kind);

} // namespace velto
