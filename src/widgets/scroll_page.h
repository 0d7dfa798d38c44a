#pragma once

#include <Qt>

class QScrollArea;
class QWidget;

namespace velto {

// Fills the page with one frameless scroll area over `content`, scrolling up and down only unless told
// otherwise. The content's end keeps room for what floats over the page (floating_cover.h).
QScrollArea* scrollPageOver(QWidget& page, QWidget* content, Qt::Orientations scrolls = Qt::Vertical);

} // namespace velto
