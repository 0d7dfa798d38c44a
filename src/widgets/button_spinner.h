#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QObject>
#include <QTimer>

namespace velto {

// Puts a turning progress ring in place of a button's icon while work runs; the icon comes back
// when it stops.
class ButtonSpinner : public QObject {
    Q_OBJECT

public:
    ButtonSpinner(QAbstractButton& button, int size, QColor color);

    void start();
    void stop();
    bool isSpinning() const { return timer.isActive(); }

private:
    void advance();

    QAbstractButton& button;
    int size;
    QColor color;
    QTimer timer;
    int angle = 0;
    QIcon restingIcon;
    QSize restingIconSize;
};

} // namespace velto
