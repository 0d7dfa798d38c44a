#pragma once

#include <QWidget>
#include <functional>

namespace velto {

// Runs one of the store's writes for a catalogue screen: a refused write shows its text in the
// message bar of the screen. Whether the write went through.
bool tryCatalogoWrite(const QWidget& screen, const std::function<void()>& write);

} // namespace velto
