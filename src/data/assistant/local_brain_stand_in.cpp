#include "data/assistant/local_brain.h"

namespace velto {

// Until the local question engine lands: one fixed local answer.
BrainReply LocalBrain::respond(VeltoStore&, const QString&) const {
    return BrainReply{.text = QStringLiteral("Respuesta local"), .source = BrainResponseSource::local};
}

} // namespace velto
