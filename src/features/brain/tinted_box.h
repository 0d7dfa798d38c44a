#pragma once

#include <QFrame>

namespace velto {

// A rounded box filled with one of the theme's tints, its labels in the text colours that go on it.
// Follows a change of theme.
class TintedBox : public QFrame {
    Q_OBJECT

public:
    enum class Tint { primaryContainer, surfaceHighest, primarySoft };

    TintedBox(Tint tint, int cornerRadius, QWidget* parent = nullptr);

    Tint tint() const { return fill; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followTheme();

    Tint fill;
    int cornerRadius;
};

} // namespace velto
