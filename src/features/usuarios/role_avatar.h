#pragma once

#include <QString>
#include <QWidget>

namespace velto {

// A round badge with one Material icon, in the container colours of the theme it lies in.
class RoleAvatar : public QWidget {
    Q_OBJECT

public:
    RoleAvatar(QString icon, int size, QWidget* parent = nullptr);

    const QString& iconName() const { return icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon;
};

} // namespace velto
