#pragma once

#include <QPushButton>

namespace velto {

// A filled button in the theme's secondary-container colour: weaker than the primary filled one, stronger
// than a text button. Follows a change of theme.
class TonalButton : public QPushButton {
    Q_OBJECT

public:
    explicit TonalButton(const QString& text, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void followTheme();
};

} // namespace velto
