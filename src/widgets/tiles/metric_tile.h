#pragma once

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <optional>

namespace velto {

// One figure of the day on the home page: its icon and a dot in the tile's accent colour, the value
// on one line (cut with an ellipsis), its label and an optional note beneath.
class MetricTile : public QFrame {
    Q_OBJECT

public:
    static constexpr int tileHeight = 180;

    explicit MetricTile(QColor accent, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    void setFigure(const QString& value, const QString& label, const std::optional<QString>& note);

    const QString& iconName() const { return icon; }
    const QString& value() const { return fullValue; }
    QString label() const { return labelText->text(); }
    // "" while the tile has no note.
    QString note() const { return noteText->isVisibleTo(this) ? noteText->text() : QString(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elideValue();

    QColor accent;
    QString icon;
    QString fullValue;
    QLabel* iconLabel;
    QLabel* valueText;
    QLabel* labelText;
    QLabel* noteText;
};

} // namespace velto
