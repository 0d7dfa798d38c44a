#pragma once

#include "domain/models/users/app_user.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace velto {

class DirectoryCard;
class IconButton;
class VeltoStore;

// The local users of the point of sale. An administrator creates and edits them and publishes them to
// the business directory; once the directory lives in the cloud (portal mode) the users are only
// listed. Anyone else sees the list alone.
class UsuariosPage : public QWidget {
    Q_OBJECT

public:
    explicit UsuariosPage(VeltoStore& store, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Follows the store: the mode, the admin's controls and the list.
    void refresh();
    void rebuildCards(bool admin);
    bool signedInAdmin() const;
    bool inPortalMode();
    void chooseUser(const QString& userId);
    QCoro::Task<> editUser(std::optional<AppUser> existing);
    QCoro::Task<> publishUsers();
    void placeAddButton();

    VeltoStore& store;
    IconButton* publishButton;
    DirectoryCard* directory;
    QVBoxLayout* cards;
    QPushButton* addButton;
};

} // namespace velto
