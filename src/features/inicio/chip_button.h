#pragma once

#include <QPushButton>

namespace velto {

// A compact button with an 18 px icon before its label, the icon in the colours of the theme it is
// drawn in, also after the theme changes.
class ChipButton : public QPushButton {
    Q_OBJECT

public:
    explicit ChipButton(QString icon, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintIcon();

    QString icon;
};

} // namespace velto
