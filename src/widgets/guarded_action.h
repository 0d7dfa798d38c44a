#pragma once

#include <QWidget>
#include <functional>

namespace velto {

// Runs an action the user started on `source`; a failure is shown in the message bar of its screen
// instead of leaving the toolkit's event handler. Whether the action went through.
bool runGuarded(const QWidget& source, const std::function<void()>& action);

} // namespace velto
