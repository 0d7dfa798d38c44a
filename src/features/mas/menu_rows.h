#pragma once

#include <QFrame>

class QLabel;

namespace velto {

class ToggleSwitch;

// The icon, the title in bold and the subtitle of a menu entry, side by side; the base of every row.
class MenuRow : public QFrame {
    Q_OBJECT

public:
    MenuRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    // Smaller texts and margins, for a narrow column such as the side navigation; the title wraps there.
    void makeCompact();
    QString title() const;
    QString subtitle() const;

protected:
    QLabel* titleLabel;
    QLabel* subtitleLabel;
};

// A menu entry drawn as a card with a chevron; clicking it or pressing Enter or Space chooses it.
class MenuCard : public MenuRow {
    Q_OBJECT

public:
    MenuCard(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

signals:
    void chosen();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A menu entry with a switch at its end; a click on the row flips the switch too.
class SwitchRow : public MenuRow {
    Q_OBJECT

public:
    SwitchRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    // Shows the state without reporting it as the user's.
    void setOn(bool on);
    bool isOn() const;
    ToggleSwitch* switchBox() const { return toggle; }

signals:
    // The user flipped the switch to `on`.
    void flipped(bool on);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ToggleSwitch* toggle;
};

} // namespace velto
