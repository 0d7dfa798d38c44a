/*
 * Sets the icon size and least height, and keeps Enter in a dialog from pressing the button as its
 * default.
 */
#include "features/reportes/cortes/cut_button.h"

namespace velto {

CutButton::CutButton(const QString& text, QString iconName, const QString& role, QWidget* parent)
    : IconLabelButton(text, std::move(iconName), role, parent) {
    setAutoDefault(false);
    setIconSize(QSize(20, 20));
    setMinimumHeight(40);
}

} // namespace velto
