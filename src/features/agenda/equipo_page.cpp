/*
 * Shows the staff as a list of cards and lets an administrator change or add a member. Every
 * refresh drops the cards and builds them again from the store; the constructor does this once and
 * the store's changed signal asks for it again. Cards and add button lead into the same coroutine,
 * which awaits the dialog and hands the result to the store.
 */
#include "features/agenda/equipo_page.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/agenda/roster_card.h"
#include "features/agenda/staff_avatar.h"
#include "features/agenda/staff_dialog.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/guarded_action.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QPointer>

namespace velto {

namespace {

constexpr int staffAvatarSize = 40;

QString staffDetail(const StaffMember& member, const GiroConfig& vocab) {
    // A member without a title shows the business kind's staff noun instead, and an inactive one
    // gets " · inactivo" after it.
    QString detail = member.title.value_or(QString());
    if (detail.isEmpty())
        detail = vocab.staffSingular;
    if (!member.active)
        detail += QStringLiteral(" · inactivo");
    return detail;
}

} // namespace

EquipoPage::EquipoPage(VeltoStore& store, QWidget* parent)
    : RosterPage(QStringLiteral("Quién realiza el servicio. Su calendario no se cruza con otra cita a la "
                                "misma hora."),
                 QStringLiteral("person_add"), parent)
    , store(store) {
    setObjectName(QStringLiteral("equipoPage"));
    connect(&addButton(), &QPushButton::clicked, this, [this] { edit(std::nullopt); });
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void EquipoPage::refresh() {
    const GiroConfig& vocab = store.vocab();
    const bool admin = isSignedInAdmin(store);
    setWindowTitle(vocab.staffPlural);
    clearCards();
    for (const StaffMember& member : store.lists().staff) {
        auto* avatar = new StaffAvatar(member.name, member.color, staffAvatarSize);
        auto* card = new RosterCard(avatar, member.name, staffDetail(member, vocab), admin);
        card->setObjectName(QStringLiteral("staff-") + member.id);
        // The lambda holds a copy of the member, because the loop's reference points into the
        // store's list, which may change before the click.
        connect(card, &RosterCard::chosen, this, [this, member] { edit(member); });
        addCard(card);
    }
    showAddButton(admin, vocab.staffSingular);
}

QCoro::Task<> EquipoPage::edit(std::optional<StaffMember> existing) {
    // The page can go away while the dialog is open, so `this` is not used after the wait until
    // this pointer has been checked.
    const QPointer<QWidget> shown(this);
    const std::optional<StaffMember> member =
        co_await askStaffMember(*this, store.vocab(), std::move(existing));
    if (!stillShown(shown) || !member)
        co_return;
    // `member` is borrowed from the coroutine's frame, so the lambda must have run before the
    // coroutine ends.
    runGuarded(*this, [this, &member] { store.saveStaff(*member); });
}

} // namespace velto
