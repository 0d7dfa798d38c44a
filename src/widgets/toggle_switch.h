#pragma once

#include <QAbstractButton>

namespace velto {

// An on/off switch: a rounded track with a sliding thumb, in the colours of the theme it lies in.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velto
