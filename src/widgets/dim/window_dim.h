#pragma once

#include <QWidget>

namespace velto {

// Dims a whole window under what is shown over it and keeps covering the window as it is resized. A
// press on the dim is told, for an overlay that closes then.
class WindowDim : public QWidget {
    Q_OBJECT

public:
    // Lies over everything the window shows until it is deleted; the window owns it.
    explicit WindowDim(QWidget& window);

signals:
    void pressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace velto
