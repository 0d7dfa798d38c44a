#pragma once

#include "widgets/icon_glyph.h"

#include <QFrame>

class QLabel;

namespace velto {

// A row of a settings screen as a card: an icon, a title in bold over a subtitle and, when it leads
// somewhere, a chevron. Such a card takes the focus while enabled; a click, Enter or Space chooses it.
// The payment methods and the maintenance screens list their rows with it.
class SettingsCard : public QFrame {
    Q_OBJECT

public:
    SettingsCard(const QString& icon, IconGlyph::Tone iconTone, const QString& title, const QString& subtitle,
                 bool openable, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);

    QString title() const;
    QString subtitle() const;
    QString iconName() const;
    bool isOpenable() const { return openable; }

signals:
    void chosen();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    IconGlyph* glyph;
    QLabel* titleLabel;
    QLabel* subtitleLabel;
    bool openable;
};

} // namespace velto
