#pragma once

#include "domain/models/users/app_user.h"

#include <QFrame>

namespace velto {

// One user of the list: the role's avatar, the name in bold and the line with user name, role and
// marks. A choosable card answers a click, Enter or Space.
class UserCard : public QFrame {
    Q_OBJECT

public:
    UserCard(const AppUser& user, bool choosable, QWidget* parent = nullptr);

    // "@ana · Admin · propietario · inactivo".
    static QString detailLine(const AppUser& user);
    static QString objectNameFor(const QString& userId);

signals:
    void chosen();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool choosable;
};

} // namespace velto
