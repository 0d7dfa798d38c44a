#pragma once

#include <QFrame>

class QLabel;

namespace velto {

// One staff member or place as a card: its badge, the name in bold over a muted detail line. An
// openable card takes the focus, and a click, Enter or Space chooses it; any other card ignores them.
class RosterCard : public QFrame {
    Q_OBJECT

public:
    // The card takes the badge.
    RosterCard(QWidget* badge, const QString& name, const QString& detail, bool openable,
               QWidget* parent = nullptr);

    QString name() const;
    QString detail() const;
    bool isOpenable() const { return openable; }

signals:
    void chosen();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* nameLabel;
    QLabel* detailLabel;
    bool openable;
};

} // namespace velto
