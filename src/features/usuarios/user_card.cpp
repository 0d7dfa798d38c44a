/*
 * Lays out one user as an avatar beside two lines of text, and passes the choosable flag on to the
 * base card, which handles the input. The card copies what it shows and keeps no link to the user,
 * so a changed user needs a new card.
 */
#include "features/usuarios/user_card.h"

#include "features/usuarios/user_role_labels.h"
#include "widgets/round_avatar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

UserCard::UserCard(const AppUser& user, bool choosable, QWidget* parent)
    : ChoosableCard(choosable, 20, parent) {
    setObjectName(objectNameFor(user.id));
    setProperty("veltoRole", QStringLiteral("card"));
    auto* name = new QLabel(user.name, this);
    name->setObjectName(QStringLiteral("userCardName"));
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    auto* detail = new QLabel(detailLine(user), this);
    detail->setObjectName(QStringLiteral("userCardDetail"));
    detail->setProperty("veltoRole", QStringLiteral("muted"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(detail);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    auto* avatar = new RoundAvatar(40, this);
    avatar->showIcon(userRoleIcon(user.role));
    row->addWidget(avatar);
    row->addLayout(texts, 1);
}

// Builds the line from left to right, with each mark added only when it applies. An inactive demo
// cashier "ana" gives "@ana · Cajero · demo · inactivo".
QString UserCard::detailLine(const AppUser& user) {
    QString line = QStringLiteral("@") + user.username + QStringLiteral(" · ") + userRoleLabel(user.role);
    if (user.isOwner)
        line += QStringLiteral(" · propietario");
    if (user.isDemo)
        line += QStringLiteral(" · demo");
    if (!user.active)
        line += QStringLiteral(" · inactivo");
    return line;
}

// The name depends on the id alone, so it stays the same when a card is rebuilt after a rename;
// the users page relies on this to give the focus back.
QString UserCard::objectNameFor(const QString& userId) {
    return QStringLiteral("userCard-") + userId;
}

} // namespace velto
