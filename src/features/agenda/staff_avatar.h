#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace velto {

// A staff member's round badge: filled with the member's own calendar colour, the first character of
// the name on it in white ("?" for an empty name). The colour is the member's, so it ignores the theme.
class StaffAvatar : public QWidget {
    Q_OBJECT

public:
    // `argb` holds alpha, red, green and blue from the highest byte to the lowest.
    StaffAvatar(const QString& name, qint64 argb, int size, QWidget* parent = nullptr);

    const QString& shown() const { return initial; }
    const QColor& fill() const { return color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString initial;
    QColor color;
};

} // namespace velto
