#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace velto {

// The Material Icons font; an icon is drawn by typing its name, which the font turns into the glyph.
QFont materialIconFont(int pixelSize);
// The named icon in one colour, drawn at whatever size it is asked for; disabled it is faded.
QIcon materialIcon(const QString& name, const QColor& color);

} // namespace velto
