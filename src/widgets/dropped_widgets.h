#pragma once

class QLayout;

namespace velto {

// Empties the layout. Its widgets are hidden at once and deleted once the running handlers are over:
// one of them, or a menu it holds, may be what asked for the change.
void dropWidgetsLater(QLayout& layout);

} // namespace velto
