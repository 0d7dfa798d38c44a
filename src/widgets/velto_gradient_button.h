#pragma once

#include <QPushButton>
#include <functional>

namespace velto {

// The brand's call to action: white text on a left-to-right gradient with a blue glow beneath. Without
// an action it is a flat, faded button that cannot be pressed.
class VeltoGradientButton : public QPushButton {
    Q_OBJECT

public:
    explicit VeltoGradientButton(const QString& text, std::function<void()> action = {},
                                 QWidget* parent = nullptr);

    // The action a press runs; an empty one disables the button.
    void setAction(std::function<void()> action);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void showGlow();

    std::function<void()> action;
};

} // namespace velto
