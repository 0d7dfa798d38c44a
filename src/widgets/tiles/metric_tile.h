#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <optional>

namespace velto {

// One figure: its icon and a dot in the tile's accent colour, the value on one line (cut with an
// ellipsis), its label and an optional note beneath. A tile that filters a list is marked as the chosen
// one or as an alert, and is pressed with the mouse or, once focused, with Space or Enter.
class MetricTile : public QFrame {
    Q_OBJECT

public:
    static constexpr int tileHeight = 180;
    enum class Look { plain, selected, alert };

    explicit MetricTile(QColor accent, QWidget* parent = nullptr, int height = tileHeight);

    void setIcon(const QString& icon);
    void setFigure(const QString& value, const QString& label, const std::optional<QString>& note);

    const QString& iconName() const { return icon; }
    const QString& value() const { return fullValue; }
    QString label() const { return labelText->text(); }
    // "" while the tile has no note.
    QString note() const { return noteText->isVisibleTo(this) ? noteText->text() : QString(); }

    // A pressable tile takes the keyboard focus and tells of presses.
    void setPressable(bool pressable);
    void setLook(Look look);
    Look look() const { return shownLook; }

signals:
    void pressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void elideValue();

    QColor accent;
    bool isPressable = false;
    Look shownLook = Look::plain;
    QString icon;
    QString fullValue;
    QLabel* iconLabel;
    QLabel* valueText;
    QLabel* labelText;
    QLabel* noteText;
};

} // namespace velto
