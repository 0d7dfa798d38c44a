/*
 * Builds the light and dark themes and hands them to Qt. Each scheme function gives the base
 * colours, build() adds the remaining ones, and light() and dark() keep one finished theme each.
 * applyTo() and applyToApplication() set three things from a theme: the mode as a dynamic
 * property, the palette and the style sheet. of() goes the other way and reads that property back,
 * from the widget up through its parents and then from the application, so a widget gets the theme
 * of its nearest marked ancestor.
 */
#include "theme/velto_theme.h"

#include <QApplication>
#include <QWidget>

namespace velto {

namespace {

// The dynamic property that carries the mode as an int. applyTo() and applyToApplication() write
// it and of() reads it, so all three must use this one name.
const char* const themeModeProperty = "veltoThemeMode";

// fromRgb ignores the top byte of the number and gives an opaque colour: 0x168BFF becomes red 22,
// green 139, blue 255 with alpha 255.
QColor rgb(QRgb value) {
    return QColor::fromRgb(value);
}
// alpha runs from 0 to 255, not from 0 to 1: 0x33 is 51, one fifth opaque. It has to be set
// afterwards, because fromRgb drops whatever alpha the number holds.
QColor argb(QRgb value, int alpha) {
    QColor color = QColor::fromRgb(value);
    color.setAlpha(alpha);
    return color;
}

// C++ wants named initializers in the order in which ColorScheme declares the fields, so a new
// colour has to go in at its declared place. Outlines, shadow and scrim are see-through shades of
// the onSurface colour and mix with what lies beneath them: 0x1A is about 10 % and 0x66 is 40 %.
ColorScheme lightScheme() {
    return {.primary = rgb(0x168BFF),
            .onPrimary = rgb(0xFFFFFF),
            .primaryContainer = rgb(0xD6E8FF),
            .onPrimaryContainer = rgb(0x06284D),
            .secondary = rgb(0x7047FF),
            .onSecondary = rgb(0xFFFFFF),
            .secondaryContainer = rgb(0xE6DEFF),
            .onSecondaryContainer = rgb(0x2A1466),
            .tertiary = rgb(0x00C8FF),
            .onTertiary = rgb(0x0A1020),
            .tertiaryContainer = rgb(0xCFF3FF),
            .onTertiaryContainer = rgb(0x003A4D),
            .error = rgb(0xDC2626),
            .onError = rgb(0xFFFFFF),
            .surface = rgb(0xE4E9F2),
            .onSurface = rgb(0x0A1020),
            .onSurfaceVariant = rgb(0x3D4A63),
            .outline = argb(0x0A1020, 0x33),
            .outlineVariant = argb(0x0A1020, 0x1A),
            .shadow = argb(0x0A1020, 0x29),
            .scrim = argb(0x0A1020, 0x66),
            .inverseSurface = rgb(0x0A1020),
            .onInverseSurface = rgb(0xF4F6FB),
            .inversePrimary = rgb(0x00C8FF),
            .surfaceTint = rgb(0x168BFF)};
}

// primary and inversePrimary are the light scheme's pair swapped, so a change to one scheme
// usually needs its counterpart here. The outlines are translucent white instead of translucent
// dark, and the shadow is opaque black, unlike the light one.
ColorScheme darkScheme() {
    return {.primary = rgb(0x00C8FF),
            .onPrimary = rgb(0x050914),
            .primaryContainer = rgb(0x0A3A4D),
            .onPrimaryContainer = rgb(0xCFF3FF),
            .secondary = rgb(0x7047FF),
            .onSecondary = rgb(0xFFFFFF),
            .secondaryContainer = rgb(0x2A1466),
            .onSecondaryContainer = rgb(0xE6DEFF),
            .tertiary = rgb(0xD51BFF),
            .onTertiary = rgb(0xFFFFFF),
            .tertiaryContainer = rgb(0x4A0A5C),
            .onTertiaryContainer = rgb(0xF5D0FF),
            .error = rgb(0xF87171),
            .onError = rgb(0x050914),
            .surface = rgb(0x050914),
            .onSurface = rgb(0xFFFFFF),
            .onSurfaceVariant = rgb(0xA8B1C5),
            .outline = argb(0xFFFFFF, 0x28),
            .outlineVariant = argb(0xFFFFFF, 0x14),
            .shadow = rgb(0x000000),
            .scrim = argb(0x000000, 138),
            .inverseSurface = rgb(0xF4F6FB),
            .onInverseSurface = rgb(0x0A1020),
            .inversePrimary = rgb(0x168BFF),
            .surfaceTint = rgb(0x00C8FF)};
}

// The one routine both brightnesses come from.
VeltoTheme build(ThemeMode mode, const ColorScheme& colors) {
    // A mode other than dark takes the light branch throughout. Some fields follow the scheme
    // passed in and others follow this flag, so mode and colors have to belong together.
    const bool dark = mode == ThemeMode::dark;
    VeltoTheme theme;
    theme.mode = mode;
    theme.colors = colors;
    theme.card = dark ? rgb(0x0D1526) : rgb(0xF4F6FB);
    theme.line = dark ? argb(0xFFFFFF, 0x14) : argb(0x0A1020, 0x1A);
    theme.navigationBar = dark ? rgb(0x0D1526) : rgb(0xF4F6FB);
    theme.navigationRail = dark ? rgb(0x07101F) : rgb(0xECF0F8);
    // The indicator is a little stronger on dark, 0.18 against 0.14, and translucent in both
    // modes, so the bar shows through it.
    theme.navigationIndicator = withOpacity(colors.primary, dark ? 0.18 : 0.14);
    // The same in both modes, unlike primary; the style sheet puts white text on it.
    theme.filledButton = rgb(0x168BFF);
    theme.inputFill = dark ? rgb(0x0D1526) : rgb(0xF8FAFD);
    theme.focusBorder = dark ? rgb(0x00C8FF) : rgb(0x168BFF);
    theme.chip = dark ? rgb(0x151E32) : rgb(0xECF0F8);
    theme.chipSelected = withOpacity(colors.primary, 0.16);
    return theme;
}

// Writes a colour in style sheet form, with alpha from 0 to 255: the light surface 0xE4E9F2
// becomes rgba(228,233,242,255). Each chained arg() fills the lowest marker left, so the calls
// must stay in the order red, green, blue, alpha.
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// Built at the first call and kept until the program ends, so callers may hold on to the
// reference.
const VeltoTheme& VeltoTheme::light() {
    static const VeltoTheme theme = build(ThemeMode::light, lightScheme());
    return theme;
}

const VeltoTheme& VeltoTheme::dark() {
    static const VeltoTheme theme = build(ThemeMode::dark, darkScheme());
    return theme;
}

const VeltoTheme& VeltoTheme::forMode(ThemeMode mode) {
    return mode == ThemeMode::dark ? dark() : light();
}

// Takes the first mode found on the way up, so a subtree themed with applyTo() keeps its theme
// inside an application themed otherwise. A null widget skips the walk.
const VeltoTheme& VeltoTheme::of(const QWidget* widget) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        const QVariant mode = at->property(themeModeProperty);
        if (mode.isValid())
            return forMode(static_cast<ThemeMode>(mode.toInt()));
    }
    // Reached when no widget on the way up is marked. Without an application, or with no mode set
    // on it, the answer is the dark theme.
    const QVariant mode = qApp != nullptr ? qApp->property(themeModeProperty) : QVariant();
    return mode.isValid() ? forMode(static_cast<ThemeMode>(mode.toInt())) : dark();
}

QPalette VeltoTheme::palette() const {
    QPalette palette;
    // Sets a role for the active, inactive and disabled groups alike.
    const auto set = [&palette](QPalette::ColorRole role, const QColor& color) {
        palette.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, colors.surface);
    set(QPalette::WindowText, colors.onSurface);
    set(QPalette::Base, inputFill);
    set(QPalette::AlternateBase, card);
    set(QPalette::Text, colors.onSurface);
    set(QPalette::PlaceholderText, withOpacity(colors.onSurfaceVariant, 0.7));
    set(QPalette::Button, card);
    set(QPalette::ButtonText, colors.onSurface);
    set(QPalette::BrightText, colors.error);
    set(QPalette::Highlight, colors.primary);
    set(QPalette::HighlightedText, colors.onPrimary);
    set(QPalette::Link, colors.primary);
    set(QPalette::ToolTipBase, colors.inverseSurface);
    set(QPalette::ToolTipText, colors.onInverseSurface);
    set(QPalette::Light, card);
    set(QPalette::Midlight, line);
    set(QPalette::Mid, colors.outline);
    set(QPalette::Dark, colors.outline);
    set(QPalette::Shadow, colors.shadow);
    // This has to come after the calls above, since setting a role for All would overwrite the
    // disabled group again. Only these three text roles look different when disabled.
    const QColor disabledText = withOpacity(colors.onSurface, 0.38);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

// Each arg() call with several strings fills the lowest markers left: the first takes %1 to %9,
// the second %10 to %18, the last %19 to %21. The order of the arguments is thus the numbering,
// and a number no longer used in the sheet would shift the colours after it; a new one goes last,
// as %22. The focus padding can be checked by sums: a plain button has 9 + 1 pixels above its text
// and 8 + 2 when focused, 18 + 1 and 17 + 2 beside it.
QString VeltoTheme::styleSheet() const {
    // Roles are set on widgets as the dynamic property "veltoRole"; everything else keeps the palette. A
    // focused button's border takes its width out of the padding, so its text keeps the room it was sized
    // for. A choice's list drops below it: the menu form sizes its room from the choice's padding, which
    // focus changes, and then cuts its last row.
    return QStringLiteral(R"(
QWidget#veltoRoot, QWidget[veltoRole="page"] { background: %1; }
QLabel { color: %4; }
QFrame[veltoRole="card"] { background: %2; border: 1px solid %3; border-radius: 20px; }
QFrame[veltoRole="titleBar"] { background: %1; }
QLabel[veltoRole="pageTitle"] { color: %4; font-size: 20px; font-weight: 700; letter-spacing: -0.4px; }
QLabel[veltoRole="sectionTitle"] { color: %4; font-size: 16px; font-weight: 800; }
QLabel[veltoRole="muted"] { color: %5; }
QLabel[veltoRole="error"] { color: %6; }
QPushButton { background: %2; color: %10; border: 1px solid %3; border-radius: 16px; padding: 9px 18px;
    font-weight: 600; }
QPushButton:hover, QPushButton:focus { background: %12; }
QPushButton:focus { border: 2px solid %9; padding: 8px 17px; }
QPushButton:disabled { color: %11; }
QPushButton[veltoRole="filled"] { background: %7; color: white; border: none; border-radius: 16px;
    min-width: 64px; min-height: 52px; padding: 0 20px; font-size: 16px; font-weight: 700; }
QPushButton[veltoRole="filled"]:disabled { background: %8; color: rgba(255,255,255,179); }
QPushButton[veltoRole="filled"]:focus { border: 2px solid %9; min-width: 60px; min-height: 48px;
    padding: 0 18px; }
QPushButton[veltoRole="text"], QToolButton[veltoRole="text"] { background: transparent; color: %10;
    border: none; border-radius: 12px; padding: 8px 12px; font-weight: 600; }
QPushButton[veltoRole="text"]:disabled, QToolButton[veltoRole="text"]:disabled { color: %11; }
QPushButton[veltoRole="text"]:hover, QToolButton[veltoRole="text"]:hover { background: %12; }
QPushButton[veltoRole="text"]:focus, QToolButton[veltoRole="text"]:focus { background: %12; }
QPushButton[veltoRole="tonal"] { background: %19; color: %20; border: none; border-radius: 12px;
    padding: 8px 16px; font-weight: 600; }
QPushButton[veltoRole="tonal"]:hover { background: %21; }
QPushButton[veltoRole="tonal"]:focus { border: 2px solid %9; padding: 6px 14px; }
QPushButton[veltoRole="tonal"]:disabled { background: %16; color: %11; }
velto--IconButton::menu-indicator { image: none; width: 0; }
QLineEdit, QPlainTextEdit, QTextEdit, QSpinBox, QDoubleSpinBox, QComboBox { background: %13; color: %4;
    border: 1px solid %3; border-radius: 16px; padding: 10px 14px; selection-background-color: %10; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QSpinBox:focus, QDoubleSpinBox:focus,
QComboBox:focus { border: 2px solid %9; padding: 9px 13px; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 20px;
    border: none; background: transparent; }
QComboBox::down-arrow { image: url(%18); width: 20px; height: 20px; }
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView { background: %2; color: %4; border: 1px solid %3; padding: 4px; outline: none;
    selection-background-color: %12; selection-color: %4; }
QComboBox QAbstractItemView::item { min-height: 36px; padding: 0 12px; border-radius: 8px; }
QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover { background: %12; color: %4; }
QLineEdit:disabled, QComboBox:disabled { color: %5; background: %2; border-style: dashed; }
QToolTip { background: %14; color: %15; border: none; padding: 6px 8px; }
QMenu { background: %2; color: %4; border: 1px solid %3; padding: 6px; }
QMenu::item { padding: 10px 24px 10px 16px; border-radius: 8px; }
QMenu::item:selected { background: %12; }
QMenu::item:disabled { color: %11; }
QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; border: none; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; border: none; }
QScrollBar::handle { background: %11; border-radius: 4px; margin: 1px; }
QScrollBar::handle:hover { background: %5; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QFrame[veltoRole="divider"] { background: %3; border: none; min-height: 1px; max-height: 1px; }
QFrame[veltoRole="verticalDivider"] { background: %16; border: none; min-width: 1px; max-width: 1px; }
QFrame[veltoRole="chip"] { background: %17; border: 1px solid %3; border-radius: 12px; }
QPushButton[veltoRole="chip"] { background: %17; color: %4; border: 1px solid %3; border-radius: 12px;
    padding: 4px 10px; font-weight: 600; }
QPushButton[veltoRole="chip"]:hover { background: %12; }
QPushButton[veltoRole="chip"]:checked { background: %7; color: white; border-color: %7; }
QPushButton[veltoRole="chip"]:focus { border: 2px solid %9; padding: 3px 9px; }
)")
        .arg(css(colors.surface), css(card), css(line), css(colors.onSurface), css(colors.onSurfaceVariant),
             css(colors.error), css(filledButton), css(withOpacity(colors.primary, 0.35)), css(focusBorder))
        .arg(css(colors.primary), css(withOpacity(colors.onSurface, 0.38)),
             css(withOpacity(colors.primary, 0.1)), css(inputFill), css(colors.inverseSurface),
             css(colors.onInverseSurface), css(withOpacity(colors.outlineVariant, 0.4)), css(chip),
             mode == ThemeMode::dark ? QStringLiteral(":/icons/drop-down-arrow-dark.svg")
                                     : QStringLiteral(":/icons/drop-down-arrow-light.svg"))
        .arg(css(colors.secondaryContainer), css(colors.onSecondaryContainer),
             css(withOpacity(colors.primary, 0.22)));
}

void VeltoTheme::applyTo(QWidget& widget) const {
    // The mode is stored before the palette and the sheet, because setting those sends change
    // events, and a handler that calls of() must already find the new mode.
    widget.setProperty(themeModeProperty, static_cast<int>(mode));
    widget.setPalette(palette());
    widget.setStyleSheet(styleSheet());
}

// Needs a running QApplication: qApp is used here without the null test that of() makes.
void VeltoTheme::applyToApplication() const {
    // Setting the same sheet again would polish every widget of the window once more.
    const QString sheet = styleSheet();
    // Both must match to skip the work. Until a mode has been stored the property is an invalid
    // variant, which doesn't equal an int, so the first call goes through.
    if (qApp->property(themeModeProperty) == QVariant(static_cast<int>(mode)) && qApp->styleSheet() == sheet)
        return;
    // The mode goes first, as in applyTo(), so that widgets restyled by the next two calls get the
    // new theme from of().
    qApp->setProperty(themeModeProperty, static_cast<int>(mode));
    QApplication::setPalette(palette());
    qApp->setStyleSheet(sheet);
}

} // namespace velto
