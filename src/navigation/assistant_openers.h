#pragma once

#include "features/brain/assistant_openers.h"

namespace velto {

class VeltoStore;

// The openers of the assistant's chat, its insight panel and its summary, over the pages the menu and
// the sections open.
AssistantOpeners assistantOpeners(VeltoStore& store);

} // namespace velto
