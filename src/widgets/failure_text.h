#pragma once

#include <QString>
#include <exception>

namespace velto {

// What the user reads for a failure: a refused rule's or a cloud error's own text, else the
// failure's description.
QString failureText(const std::exception& failure);

} // namespace velto
