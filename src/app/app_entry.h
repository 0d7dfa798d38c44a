#pragma once

#include <QtGlobal>

class QMainWindow;

namespace velto {
class Platform;
}

// The one symbol the host looks up in the application library. It builds the application's root
// view inside the window; the platform outlives the window. Returns false when the start failed.
extern "C" Q_DECL_EXPORT bool velto_app_start(QMainWindow* window, velto::Platform* platform);

namespace velto {
// The symbol's name as the host resolves it, and its type.
inline constexpr char appEntrySymbol[] = "velto_app_start";
using AppEntry = bool (*)(QMainWindow*, Platform*);
} // namespace velto
