#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace velto {

struct VeltoTheme;

// A round badge in the primary container colours of the theme it lies in, showing either a letter or
// one Material icon.
class RoundAvatar : public QWidget {
    Q_OBJECT

public:
    explicit RoundAvatar(int size, QWidget* parent = nullptr);

    // The name's first character in upper case, "V" for an empty name.
    void showInitialOf(const QString& name);
    void showIcon(const QString& iconName);

    // What it shows: the letter, or the icon's name.
    const QString& shown() const { return text; }

    // Draws the badge into `area` as the widget does, for views that paint many rows themselves.
    static void paint(QPainter& painter, const QRect& area, const VeltoTheme& theme, const QString& shown,
                      bool icon = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text;
    bool isIcon = false;
};

} // namespace velto
