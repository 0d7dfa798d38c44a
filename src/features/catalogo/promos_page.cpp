/*
 * Shows the store's promotions as rows and lets the administrator add, edit and switch them. Row
 * and button signals lead to edit() or setActive(), which save through the store under
 * runGuarded(). The rows are not changed in place: refresh() discards them and builds new ones
 * from the store, and the store's changed signal is wired to it.
 */
#include "features/catalogo/promos_page.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/catalogo/promos_dialog.h"
#include "features/catalogo/promos_row.h"
#include "features/catalogo/promos_rules.h"
#include "features/catalogo/promos_templates.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/guarded_action.h"
#include "widgets/labels/text_labels.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int promosPageMargin = 16;
constexpr int promosColumnWidth = 760;

QFrame* noPromosCard(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("noPromos"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    auto* title = new QLabel(QStringLiteral("Sin promociones"), card);
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    auto* hint = new QLabel(QStringLiteral("Toca una plantilla o + para crear"), card);
    hint->setProperty("veltoRole", QStringLiteral("muted"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(2);
    column->addWidget(title);
    column->addWidget(hint);
    return card;
}

} // namespace

PromosPage::PromosPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("promosPage"));
    auto* holder = new QWidget(this);
    auto* content = new QWidget(holder);
    // With a margin of 16 on each side, the content stops growing once the holder is wider than
    // 792 px.
    content->setMaximumWidth(promosColumnWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(promosPageMargin, promosPageMargin, promosPageMargin, promosPageMargin);
    centred->addWidget(content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    templates = new PromoTemplates(store, content);
    column->addWidget(templates);
    column->addWidget(sectionTitle(QStringLiteral("Activas"), content));
    rows = new QVBoxLayout;
    rows->setSpacing(8);
    column->addLayout(rows);
    column->addStretch(1);
    scrollPageOver(*this, holder);

    // Made after the scrolling content, because Qt stacks a later sibling above the earlier ones.
    addButton = new FloatingButton(QStringLiteral("add"), QStringLiteral("Promoción"), this);
    addButton->setObjectName(QStringLiteral("addPromo"));
    connect(addButton, &QPushButton::clicked, this, [this] { edit(std::nullopt); });

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

void PromosPage::refresh() {
    // One answer decides the templates, the add button and how the rows are built, so the three
    // agree within a refresh.
    const bool admin = isSignedInAdmin(store);
    templates->setVisible(admin);
    templates->refresh();
    addButton->setVisible(admin);
    rebuildRows(admin);
}

void PromosPage::rebuildRows(bool admin) {
    // The focus may be on a control inside a row, so the search climbs from it towards the page
    // until it meets the row. Its name is noted now because the row itself is about to go.
    const QWidget* focused = focusWidget();
    QString focusedRow;
    for (const QWidget* at = focused; at != nullptr && at != this; at = at->parentWidget()) {
        if (qobject_cast<const PromoRow*>(at) != nullptr)
            focusedRow = at->objectName();
    }
    // A row may be gone while its own switch's signal runs: it goes once that is over.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        delete item;
    }
    const std::vector<Promo>& promos = store.lists().promos;
    if (promos.empty()) {
        // The card sits in the same layout as the rows, so the loop above clears it at the next
        // rebuild.
        rows->addWidget(noPromosCard(this));
        return;
    }
    for (const Promo& promo : promos) {
        auto* row = new PromoRow(promo, promoSubtitle(store, promo), admin);
        // Each handler keeps its own copy of the promotion, which stays valid when the store's
        // vector changes.
        connect(row, &PromoRow::chosen, this, [this, promo] { edit(promo); });
        connect(row, &PromoRow::activeToggled, this, [this, promo](bool on) { setActive(promo, on); });
        rows->addWidget(row);
        // The focus returns to the new row with the same name, not to the control inside it that
        // had it.
        if (row->objectName() == focusedRow)
            row->setFocus();
    }
}

// Works on a copy of the promotion, so the one held by the row's handler keeps its earlier state
// if the save is refused.
void PromosPage::setActive(Promo promo, bool active) {
    promo.active = active;
    // A refused change puts the switch back as the store has it.
    if (!runGuarded(*this, [this, &promo] { store.savePromo(promo); }))
        refresh();
}

// Runs as a coroutine, taking the promotion by value because the handler that called it returns
// while the dialog is still open.
QCoro::Task<> PromosPage::edit(std::optional<Promo> existing) {
    // Checked here too, since each row's chosen signal is connected whether or not the user is an
    // administrator.
    if (!isSignedInAdmin(store))
        co_return;
    // The page can go away during the wait, so stillShown() is asked before a member is used
    // again.
    const QPointer<QWidget> self(this);
    const std::optional<Promo> edited = co_await askPromo(*this, store, std::move(existing));
    if (!stillShown(self) || !edited)
        co_return;
    runGuarded(*this, [this, &edited] { store.savePromo(*edited); });
}

} // namespace velto
