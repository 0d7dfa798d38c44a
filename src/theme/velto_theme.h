#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace velto {

enum class ThemeMode { light, dark };

// The colour roles of one brightness.
struct ColorScheme {
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError;
    QColor surface, onSurface, onSurfaceVariant;
    QColor outline, outlineVariant, shadow, scrim;
    QColor inverseSurface, onInverseSurface, inversePrimary, surfaceTint;
};

// Everything the application is drawn with in one brightness: the scheme, the colours derived from it
// for cards, navigation, inputs and chips, and the palette and style sheet that carry them to Qt.
struct VeltoTheme {
    ThemeMode mode = ThemeMode::dark;
    ColorScheme colors;
    QColor card;
    QColor line;
    QColor navigationBar;
    QColor navigationRail;
    QColor navigationIndicator;
    QColor filledButton;
    QColor inputFill;
    QColor focusBorder;
    QColor chip;
    QColor chipSelected;

    static const VeltoTheme& light();
    static const VeltoTheme& dark();
    static const VeltoTheme& forMode(ThemeMode mode);
    // The theme a widget is drawn in: the nearest ancestor given one with applyTo, else the
    // application's, else dark.
    static const VeltoTheme& of(const QWidget* widget);

    bool isDark() const { return mode == ThemeMode::dark; }
    QPalette palette() const;
    QString styleSheet() const;
    // Draws the widget and everything under it in this theme, whatever the application's is.
    void applyTo(QWidget& widget) const;
    // Makes this the application's theme: palette, style sheet and the mode that of() falls back to.
    void applyToApplication() const;
};

// A colour at a fraction of its opacity.
QColor withOpacity(QColor color, double opacity);

} // namespace velto
