#pragma once

#include "domain/models/users/app_user.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace velto {

class DirectoryCard;
class FloatingButton;
class IconButton;
class VeltoStore;

// The local users of the point of sale. An administrator creates and edits them and publishes them to
// the business directory; once the directory lives in the cloud (portal mode) the users are only
// listed. Anyone else sees the list alone.
class UsuariosPage : public QWidget {
    Q_OBJECT

public:
    explicit UsuariosPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    // Follows the store: the mode, the admin's controls and the list.
    void refresh();
    void rebuildCards(bool admin);
    bool signedInAdmin() const;
    bool inPortalMode();
    void chooseUser(const QString& userId);
    QCoro::Task<> editUser(std::optional<AppUser> existing);
    QCoro::Task<> publishUsers();

    VeltoStore& store;
    IconButton* publishButton;
    DirectoryCard* directory;
    QVBoxLayout* cards;
    FloatingButton* addButton;
};

} // namespace velto
