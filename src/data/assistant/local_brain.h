// src/data/assistant/local_brain.h
#pragma once

#include "domain/brain/brain_reply.h"

#include <QString>

namespace velto {

class VeltoStore;

// Answers a question typed in Spanish from the store's own data, without the network.
class LocalBrain {
public:
    BrainReply respond(VeltoStore& store, const QString& text) const;
};

} // namespace velto
