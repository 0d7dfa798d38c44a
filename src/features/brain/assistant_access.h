#pragma once

#include "data/store/store_state.h"
#include "features/brain/assistant_openers.h"

class QLabel;
class QWidget;

namespace velto {

class VeltoStore;

// What the assistant, its insights and its summary may open for whoever is signed in: what the shell,
// the overflow menu and the home page's shortcuts offer them, so that no action is offered that would
// only fall back home.

// A section the shell offers them; the reports, which have no section, as their overview page.
bool mayOpen(const VeltoStore& store, VeltoSection section);
// A page that the menu or a home shortcut offers them; the purchase orders and the warehouse hub, as
// their sections.
bool mayOpen(const VeltoStore& store, AssistantDestination destination);

// The muted line shown beside an action that is not offered, saying why.
QLabel* notOfferedNote(QWidget* parent);

} // namespace velto
