#pragma once

#include "theme/velto_theme.h"

#include <QString>
#include <QWidget>

namespace velto {

// A Material icon drawn in one colour of the theme it lies in, so it follows a change of theme.
class IconGlyph : public QWidget {
    Q_OBJECT

public:
    using Tone = QColor (*)(const VeltoTheme&);

    IconGlyph(QString name, int size, Tone tone, QWidget* parent = nullptr);

    const QString& name() const { return iconName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString iconName;
    Tone tone;
};

// The two colours icons are mostly drawn in: the theme's primary one and the muted one of secondary text.
QColor primaryTone(const VeltoTheme& theme);
QColor mutedTone(const VeltoTheme& theme);

} // namespace velto
