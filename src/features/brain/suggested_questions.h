#pragma once

#include <QStringList>

namespace velto {

// The questions the chat and the day's summary offer as chips, in their order.
const QStringList& suggestedBrainQuestions();

} // namespace velto
