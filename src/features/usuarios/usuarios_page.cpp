/*
 * Lists the store's users as cards and runs the dialogs that edit or publish them. refresh()
 * derives the whole view from the store: once at construction and then through the store's changed
 * signal. Admin rights and portal mode are asked from the store each time, not kept here.
 * editUser() and publishUsers() are coroutines that outlive the click that started them, so after
 * each wait they check that the page still exists before touching it.
 */
#include "features/usuarios/usuarios_page.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/usuarios/directory_card.h"
#include "features/usuarios/user_card.h"
#include "features/usuarios/user_editor.h"
#include "features/usuarios/user_publication.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/failure_text.h"
#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/shown_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

enum PublishAnswer { cancelPublishing, confirmPublishing };

} // namespace

UsuariosPage::UsuariosPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , publishButton(
          new IconButton(QStringLiteral("cloud_upload"), QStringLiteral("Publicar usuarios al negocio")))
    , directory(new DirectoryCard)
    , cards(new QVBoxLayout)
    , addButton(new FloatingButton(QStringLiteral("person_add"), QStringLiteral("Usuario"), this)) {
    setObjectName(QStringLiteral("usuariosPage"));
    publishButton->setObjectName(QStringLiteral("publishUsers"));
    connect(publishButton, &QToolButton::clicked, this, [this] { publishUsers(); });
    connect(directory, &DirectoryCard::publishRequested, this, [this] { publishUsers(); });
    addButton->setObjectName(QStringLiteral("addUser"));
    addButton->setIconSize(QSize(20, 20));
    addButton->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, [this] { editUser(std::nullopt); });

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(12, 4, 12, 0);
    actions->addStretch(1);
    actions->addWidget(publishButton);

    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    column->addWidget(directory);
    column->addSpacing(8);
    // The cards have a layout of their own inside the column, so rebuildCards() can empty it
    // without disturbing the directory card above or the spacing below.
    cards->setSpacing(8);
    column->addLayout(cards);
    // Room under the last card, so the floating button never hides it.
    column->addSpacing(72);
    column->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("usuariosScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(actions);
    layout->addWidget(scroll, 1);

    // Connected and first run at the end, because refresh() uses the widgets built above.
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

bool UsuariosPage::signedInAdmin() const {
    return isSignedInAdmin(store);
}

// Not const, since a failed read is shown in the message bar. It then counts as not being in
// portal mode.
bool UsuariosPage::inPortalMode() {
    try {
        return store.hasCloudPosDirectoryFlag();
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        return false;
    }
}

void UsuariosPage::refresh() {
    const bool admin = signedInAdmin();
    // The mode is read only for an administrator, so nobody else sees a message from a failed
    // read.
    const bool portal = admin && inPortalMode();
    publishButton->setVisible(admin && !portal);
    addButton->setVisible(admin && !portal);
    directory->setVisible(admin);
    // For other users the directory card is hidden above, so what showLocal() writes to it is not
    // seen.
    if (portal)
        directory->showPortal();
    else
        directory->showLocal(static_cast<qsizetype>(store.localUsersReadyToPublish().size()));
    rebuildCards(admin);
}

// Replaces all cards rather than comparing old and new ones. `admin` decides whether the new cards
// can be chosen.
void UsuariosPage::rebuildCards(bool admin) {
    // The focused card is about to be replaced, so its object name is remembered instead of its
    // pointer. With no focused card the name stays empty and matches none, as card names have a
    // fixed prefix.
    const QWidget* focused = focusWidget();
    const QString focusedCard = focused != nullptr && qobject_cast<const UserCard*>(focused) != nullptr
                                    ? focused->objectName()
                                    : QString();
    // takeAt() hands the layout item over, so it is deleted here; that does not delete the widget
    // it holds.
    while (QLayoutItem* item = cards->takeAt(0)) {
        if (QWidget* card = item->widget()) {
            // Deletion waits for the event loop, which keeps a card alive if its own signal led
            // here. Hiding it at once keeps it from lying over the new cards until then.
            card->hide();
            card->deleteLater();
        }
        delete item;
    }
    for (const AppUser& user : store.lists().users) {
        auto* card = new UserCard(user, admin);
        // The id is copied into the lambda because `user` refers to the store's list, which may
        // change before the click.
        connect(card, &UserCard::chosen, this, [this, id = user.id] { chooseUser(id); });
        cards->addWidget(card);
        if (card->objectName() == focusedCard)
            card->setFocus();
    }
}

// Checks the rights and the mode again, since either may have changed since the card was built.
void UsuariosPage::chooseUser(const QString& userId) {
    if (!signedInAdmin())
        return;
    if (inPortalMode()) {
        showMessage(this, QStringLiteral("Administra los usuarios en el portal del negocio: ") +
                              DirectoryCard::portalPlace());
        return;
    }
    const std::vector<AppUser>& users = store.lists().users;
    // Looks the user up by id to edit the current values, not those the card was built with. An id
    // no longer in the list does nothing.
    const auto found = std::ranges::find(users, userId, &AppUser::id);
    if (found != users.end())
        editUser(*found);
}

// Without a user it creates one. The parameter is taken by value, so the coroutine has its own
// copy and the caller's list may change during the wait.
QCoro::Task<> UsuariosPage::editUser(std::optional<AppUser> existing) {
    const QPointer<UsuariosPage> self(this);
    // Must be noted before `existing` is moved into the editor.
    const bool creating = !existing;
    const QPointer<UserEditor> editor = new UserEditor(this, std::move(existing));
    co_await editor->ask();
    // The editor goes with the page when the page goes first.
    if (!self || editor.isNull())
        co_return;
    // Deletion is deferred, so saved() and userToSave() can still read the editor below.
    editor->deleteLater();
    if (!editor->saved())
        co_return;
    const AppUser user = editor->userToSave();
    try {
        // A refusal by the store arrives as an exception and is shown as text.
        store.saveUser(user);
        showMessage(this,
                    creating ? QStringLiteral("Usuario creado") : QStringLiteral("Usuario actualizado"));
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
    }
}

QCoro::Task<> UsuariosPage::publishUsers() {
    const QPointer<UsuariosPage> self(this);
    // This list serves the empty check and the question only; the publishing call below takes no
    // list.
    const std::vector<AppUser> ready = store.localUsersReadyToPublish();
    if (ready.empty()) {
        showMessage(this, QStringLiteral("No hay usuarios locales para publicar"));
        co_return;
    }
    auto* question = new QLabel(publicationQuestion(ready));
    question->setObjectName(QStringLiteral("publishQuestion"));
    question->setWordWrap(true);
    auto* confirm = new ResponsiveDialog(this, QStringLiteral("Publicar usuarios de esta caja"), question,
                                         std::nullopt, true);
    confirm->setObjectName(QStringLiteral("publishConfirm"));
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->addAction(QStringLiteral("Cancelar"), cancelPublishing);
    confirm->addAction(QStringLiteral("Publicar"), confirmPublishing, true);
    const std::optional<int> answer = co_await confirm->ask();
    // Anything but an explicit confirmation ends here, as does a page that is gone or no longer
    // visible. `self` is tested first because isVisible() needs a living page.
    if (!self || !isVisible() || answer != confirmPublishing)
        co_return;
    // Taken before the network wait, so what follows uses locals of the coroutine and not members
    // of a page that may be destroyed meanwhile.
    VeltoStore& publishing = store;
    // Holds either the summary or the failure text; both paths fill it, so it can be read below
    // without a test.
    std::optional<QString> message;
    try {
        message = publicationSummary(co_await publishing.publishLocalUsersToCloud());
    } catch (const std::exception& failure) {
        message = failureText(failure);
    }
    // Publishing is not undone when the page goes; only the message is dropped.
    if (self)
        showMessage(self, *message);
}

} // namespace velto
