#pragma once

#include <QPushButton>

namespace velto {

// A filled button with an icon that keeps to the bottom right corner of its parent, over the parent's
// content, as the parent is resized; pages leave room below their last row so it covers nothing.
class FloatingButton : public QPushButton {
    Q_OBJECT

public:
    FloatingButton(const QString& icon, const QString& label, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();
};

} // namespace velto
