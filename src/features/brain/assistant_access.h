#pragma once

#include "data/store/store_state.h"
#include "features/brain/assistant_openers.h"

class QLabel;
class QWidget;

namespace velto {

class VeltoStore;

// What the assistant, its insights and its summary may open for whoever is signed in: the same as the
// shell and the overflow menu offer them, so that no action is offered that would only fall back home.

// A section the shell offers them; the reports, which the shell shows through the menu, as the overview.
bool mayOpen(const VeltoStore& store, VeltoSection section);
// A page whose entry the menu offers them; the warehouse hub, as its section.
bool mayOpen(const VeltoStore& store, AssistantDestination destination);

// The muted line shown beside an action that is not offered, saying why.
QLabel* notOfferedNote(QWidget* parent);

} // namespace velto
