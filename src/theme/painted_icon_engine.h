#pragma once

#include <QIconEngine>
#include <QPixmap>

namespace velto {

// An icon drawn by its paint(); its pixmaps start transparent (the base class paints over an
// uncleared one).
class PaintedIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
};

} // namespace velto
