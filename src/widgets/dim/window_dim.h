#pragma once

#include <QWidget>

namespace velto {

// Dims a whole window under what is shown over it and keeps covering the window as it is resized. A
// press on the dim is told, for an overlay that closes then.
class WindowDim : public QWidget {
    Q_OBJECT

public:
    // A dim for an overlay that opens over the window. One given up a moment ago is taken over: a
    // question that follows another keeps the window dimmed, and what lies under the dim is not drawn
    // again for it.
    static WindowDim* over(QWidget& window);
    // The overlay no longer needs it: it goes after a moment unless taken over.
    void release();

signals:
    void pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Lies over everything the window shows until it is deleted; the window owns it.
    explicit WindowDim(QWidget& window);

    enum class Use { held, released, leaving };
    Use use = Use::held;
};

} // namespace velto
