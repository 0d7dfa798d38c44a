#pragma once

#include <QPushButton>

namespace velto {

// A labelled button with an optional Material icon before its text, in the colour its style role gives it
// (white on a filled button or a chosen chip, the theme's primary colour otherwise), drawn again when the
// theme or the choice changes.
class IconLabelButton : public QPushButton {
    Q_OBJECT

public:
    // `role` is a style role ("filled", "text", "chip") or empty for the plain outlined button.
    IconLabelButton(const QString& text, QString iconName, const QString& role = {},
                    QWidget* parent = nullptr);

    const QString& iconName() const { return name; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();

    QString name;
};

} // namespace velto
