#pragma once

class QWidget;

namespace velto {

// Draws the theme's focus ring round a card with rounded corners while it has the keyboard focus;
// called at the end of the card's paint event.
void paintFocusRing(QWidget& card, double cornerRadius);

} // namespace velto
