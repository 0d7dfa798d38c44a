#pragma once

#include <QToolButton>

namespace velto {

// A button showing one Material icon, with its name as tooltip and accessible name; the icon takes the
// colours of the theme it is drawn in, also after the theme changes.
class IconButton : public QToolButton {
    Q_OBJECT

public:
    IconButton(QString icon, const QString& tip, QWidget* parent = nullptr);

    void setIconName(QString icon);
    const QString& iconName() const { return name; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintIcon();

    QString name;
};

} // namespace velto
