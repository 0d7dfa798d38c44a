#pragma once

#include <Qt>

class QScrollArea;
class QWidget;

namespace velto {

// Fills the page with one frameless scroll area over `content`, scrolling up and down only unless told
// otherwise. The content's end keeps room for what floats over the page (floating_cover.h).
QScrollArea* scrollPageOver(QWidget& page, QWidget* content, Qt::Orientations scrolls = Qt::Vertical);

// The end of `content`, scrolled by `scroll`, keeps room for what floats over the page: its layout's
// bottom margin grows by as much. A content with a foot control of its own keeps no room: what floats
// stands above that control instead.
void keepEndClearOfFloats(QScrollArea& scroll, QWidget& content);

} // namespace velto
