/*
 * Styles a push button from the theme's colours through a style sheet of its own. The sheet is
 * built in the constructor and compared again on a palette change, so the button follows the theme
 * without its owner doing anything.
 */
#include "features/brain/tonal_button.h"

#include "theme/velto_theme.h"

#include <QEvent>

namespace velto {

TonalButton::TonalButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter could then
    // press it.
    setAutoDefault(false);
    followTheme();
}

void TonalButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followTheme();
}

void TonalButton::followTheme() {
    const ColorScheme& colors = VeltoTheme::of(this).colors;
    // The focus border takes 2 px from the padding on each side (7 + 2 = 9, 16 + 2 = 18), so the
    // button keeps its size when focus comes and goes.
    const QString sheet =
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 16px; "
                       "padding: 9px 18px; font-weight: 700; }"
                       "QPushButton:hover, QPushButton:focus { background: %3; }"
                       "QPushButton:focus { border: 2px solid %2; padding: 7px 16px; }"
                       "QPushButton:disabled { background: %4; color: %5; }")
            .arg(colors.secondaryContainer.name(QColor::HexArgb),
                 colors.onSecondaryContainer.name(QColor::HexArgb),
                 colors.secondaryContainer.darker(110).name(QColor::HexArgb),
                 withOpacity(colors.onSurface, 0.12).name(QColor::HexArgb),
                 withOpacity(colors.onSurface, 0.38).name(QColor::HexArgb));
    // Setting the sheet changes the palette again: only a new theme sets it.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

} // namespace velto
