#pragma once

#include <QPushButton>

namespace velto {

// A button of the cash cut screen: an optional Material icon before its label, in the colour its style
// role gives it, drawn again when the theme changes.
class CutButton : public QPushButton {
    Q_OBJECT

public:
    // `role` is a style role ("filled", "text") or empty for the plain outlined button.
    CutButton(const QString& text, QString iconName, const QString& role, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshIcon();

    QString iconName;
};

} // namespace velto
