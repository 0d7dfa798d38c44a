#pragma once

#include <QPushButton>

namespace velto {

// A filled button with an icon that keeps to the bottom right corner of its parent, over the parent's
// content, as the parent is resized; a list under it keeps room after its last row (floating_cover.h).
class FloatingButton : public QPushButton {
    Q_OBJECT

public:
    FloatingButton(const QString& icon, const QString& label, QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void place();
};

} // namespace velto
