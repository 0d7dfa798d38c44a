#pragma once

#include <QFrame>

namespace velto {

// A card the user may choose: when choosable it takes the focus, shows its ring, and a click, Enter or
// Space emits chosen(); otherwise it ignores them.
class ChoosableCard : public QFrame {
    Q_OBJECT

public:
    ChoosableCard(bool choosable, double cornerRadius, QWidget* parent = nullptr);

    bool isChoosable() const { return choosable; }

signals:
    void chosen();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool choosable;
    double cornerRadius;
};

} // namespace velto
