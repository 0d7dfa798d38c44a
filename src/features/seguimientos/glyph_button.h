#pragma once

#include <QPushButton>

namespace velto {

// A labelled button with a Material icon before its text, drawn in the colour its style calls for
// (on the primary colour when filled) and drawn again when the theme changes.
class GlyphButton : public QPushButton {
    Q_OBJECT

public:
    GlyphButton(const QString& text, QString iconName, bool filled, QWidget* parent = nullptr);

    const QString& iconName() const { return name; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();

    QString name;
    bool filled;
};

} // namespace velto
