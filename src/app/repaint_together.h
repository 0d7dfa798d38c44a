#pragma once

#include <QObject>

namespace velto {

// A widget shown by a queued call (a sale's flow resuming after its payment dialog) asks for its first
// paint with an event that waits for the next round of queued events, behind its window's repaint of
// this round, which then repaints again: after a sale, the next question's dim over the whole window
// cost a second full repaint. Watching a window, this takes those requests in just before the window
// repaints, so what one turn changes is painted once.
class RepaintTogether : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace velto
