#pragma once

#include "data/store/store_state.h"
#include "features/brain/assistant_openers.h"

#include <QString>
#include <variant>

class QWidget;

namespace velto {

class VeltoStore;

// Where a reply's "Ver detalle" leads: a section of the shell or a page pushed over it.
using ChatRouteTarget = std::variant<VeltoSection, AssistantDestination>;

// The target of a reply's route key; a key the chat does not know, "almacen" included, leads home.
ChatRouteTarget chatRouteTarget(const QString& routeKey);

// Whether the signed-in user may open the target of the route key; a reply shows no "Ver detalle" else.
bool chatRouteOffered(const VeltoStore& store, const QString& routeKey);

// Makes the target's section current or pushes its page on the navigator `from` lies in.
void openChatRoute(VeltoStore& store, const AssistantOpeners& openers, QWidget& from,
                   const QString& routeKey);

} // namespace velto
