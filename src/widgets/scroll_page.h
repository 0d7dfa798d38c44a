#pragma once

class QScrollArea;
class QWidget;

namespace velto {

// Fills the page with one frameless scroll area over `content`, scrolling up and down only.
QScrollArea* scrollPageOver(QWidget& page, QWidget* content);

} // namespace velto
