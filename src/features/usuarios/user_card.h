#pragma once

#include "domain/models/users/app_user.h"
#include "widgets/buttons/choosable_card.h"

namespace velto {

// One user of the list: the role's avatar, the name in bold and the line with user name, role and
// marks. A choosable card answers a click, Enter or Space.
class UserCard : public ChoosableCard {
    Q_OBJECT

public:
    UserCard(const AppUser& user, bool choosable, QWidget* parent = nullptr);

    // "@ana · Admin · propietario · inactivo".
    static QString detailLine(const AppUser& user);
    static QString objectNameFor(const QString& userId);
};

} // namespace velto
