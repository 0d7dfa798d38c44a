/*
 * Shows a suggested purchase and turns it into a purchase plan for the editor. The constructor
 * shows the first few articles and, when there are more, a button that leads to expand(), which
 * adds the rest to the same layout. prepare() builds the plan, looks for a stored one with the
 * same id to see whether it is already settled, and otherwise closes the assistant's sheet and
 * opens the editor. Both emit grew() after making the card taller, so a container can adjust.
 */
#include "features/brain/purchase_recommendation_card.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/brain/card_anchor.h"
#include "features/brain/recommendation_item_tile.h"
#include "features/brain/tinted_box.h"
#include "features/compras/plan_rules.h"
#include "features/compras/purchase_plan_editor_page.h"
#include "theme/material_icons.h"
#include "widgets/icon_glyph.h"
#include "widgets/page_navigator.h"
#include "widgets/sheets/adaptive_sheet.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

// Only a count of 1 takes the singular; callers pass at least 1, as the button is made only when
// something is hidden.
QString hiddenItemsText(qsizetype hidden) {
    if (hidden == 1)
        return QStringLiteral("Ver el otro artículo");
    return QStringLiteral("Ver los otros %1 artículos").arg(hidden);
}

PurchaseRecommendationCard::PurchaseRecommendationCard(VeltoStore& store,
                                                       BrainPurchaseRecommendation recommendation,
                                                       QWidget* parent)
    : QFrame(parent)
    , store(store)
    , recommendation(std::move(recommendation)) {
    // The parameter of the same name has been moved from, so the body reads the member.
    const BrainPurchaseRecommendation& shown = this->recommendation;
    setObjectName(QStringLiteral("purchaseRecommendationCard"));
    setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* title = new QLabel(shown.title, this);
    title->setObjectName(QStringLiteral("recommendationTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 800;"));
    title->setWordWrap(true);
    column->addWidget(title);
    if (!shown.subtitle.isEmpty()) {
        auto* subtitle = new QLabel(shown.subtitle, this);
        subtitle->setObjectName(QStringLiteral("recommendationSubtitle"));
        subtitle->setProperty("veltoRole", QStringLiteral("muted"));
        subtitle->setWordWrap(true);
        column->addWidget(subtitle);
    }

    tiles = new QVBoxLayout;
    tiles->setSpacing(12);
    const qsizetype count = static_cast<qsizetype>(shown.items.size());
    // The smaller of the two bounds keeps the index inside a list shorter than shortListSize.
    for (qsizetype index = 0; index < std::min<qsizetype>(count, shortListSize); ++index)
        tiles->addWidget(tileFor(shown.items[static_cast<size_t>(index)]));
    column->addLayout(tiles);
    // With 5 articles, tiles 0 to 2 are shown and the button reads "Ver los otros 2 artículos";
    // with exactly 3 there is no button and `more` stays null.
    if (count > shortListSize) {
        more = new QPushButton(hiddenItemsText(count - shortListSize), this);
        more->setObjectName(QStringLiteral("recommendationMore"));
        more->setProperty("veltoRole", QStringLiteral("text"));
        more->setAutoDefault(false);
        connect(more, &QPushButton::clicked, this, &PurchaseRecommendationCard::expand);
        column->addWidget(more, 0, Qt::AlignLeft);
    }

    // A missing hint and an empty one are treated alike: no box is made, so no blank tinted strip
    // appears.
    if (shown.costHint && !shown.costHint->isEmpty()) {
        auto* hint = new TintedBox(TintedBox::Tint::primarySoft, 12, this);
        hint->setObjectName(QStringLiteral("recommendationCostHint"));
        auto* hintRow = new QHBoxLayout(hint);
        hintRow->setContentsMargins(12, 10, 12, 10);
        hintRow->setSpacing(10);
        hintRow->addWidget(new IconGlyph(QStringLiteral("info_outline"), 20, primaryTone, hint), 0,
                           Qt::AlignTop);
        auto* hintText = new QLabel(*shown.costHint, hint);
        hintText->setObjectName(QStringLiteral("recommendationCostHintText"));
        hintText->setWordWrap(true);
        hintRow->addWidget(hintText, 1);
        column->addWidget(hint);
    }

    const bool admin = isSignedInAdmin(store);
    prepareButton = new QPushButton(materialIcon(QStringLiteral("shopping_basket"), Qt::white),
                                    QStringLiteral("Preparar compra"), this);
    prepareButton->setObjectName(QStringLiteral("recommendationPrepare"));
    prepareButton->setProperty("veltoRole", QStringLiteral("filled"));
    prepareButton->setIconSize(QSize(20, 20));
    prepareButton->setAutoDefault(false);
    // The role is read once here for the button's state; prepare() asks again at the click, as the
    // signed-in user may have changed since.
    prepareButton->setEnabled(admin);
    connect(prepareButton, &QPushButton::clicked, this, &PurchaseRecommendationCard::prepare);
    column->addWidget(prepareButton, 0, Qt::AlignLeft);
    if (!admin) {
        auto* note = new QLabel(QStringLiteral("Solo el administrador puede preparar compras."), this);
        note->setObjectName(QStringLiteral("recommendationAdminOnly"));
        note->setProperty("veltoRole", QStringLiteral("muted"));
        note->setStyleSheet(QStringLiteral("font-size: 12px;"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    usedNote = new QLabel(
        QStringLiteral("Esta recomendación ya se usó. Pregunta de nuevo para actualizarla."), this);
    usedNote->setObjectName(QStringLiteral("recommendationUsed"));
    usedNote->setProperty("veltoRole", QStringLiteral("error"));
    usedNote->setWordWrap(true);
    // Made in advance but hidden, the note takes no room in the column until prepare() finds the
    // plan settled.
    usedNote->hide();
    column->addWidget(usedNote);
}

// The article is looked up when the tile is made, so tiles added by expand() show the stock of
// that moment. An article the store no longer has gives no stock rather than 0, and the tile
// leaves the line out.
RecommendationItemTile* PurchaseRecommendationCard::tileFor(const PurchaseRecommendationItem& item) {
    const CatalogItem* article = store.itemById(item.itemId);
    return new RecommendationItemTile(
        item, article != nullptr ? std::optional(store.availableStock(*article)) : std::nullopt, this);
}

// Works once and one way: there is no folding back. It is reached by clicking `more`, so that
// button exists whenever this runs.
void PurchaseRecommendationCard::expand() {
    if (expanded)
        return;
    expanded = true;
    // Starts where the constructor stopped, so no article is shown twice; of 5 articles this adds
    // those at index 3 and 4.
    for (size_t index = shortListSize; index < recommendation.items.size(); ++index)
        tiles->addWidget(tileFor(recommendation.items[index]));
    more->hide();
    emit grew();
}

// The order of steps matters: a settled plan is reported while the card is still in place, and the
// sheet is dismissed only once there is a navigator to open the editor in.
void PurchaseRecommendationCard::prepare() {
    if (!isSignedInAdmin(store))
        return;
    // The plan is a local value that is later moved into the editor, so it does not depend on the
    // card's life. Its id is what ties it to a plan stored earlier.
    PurchasePlan plan = recommendation.toPlan();
    // A plan made from this recommendation and settled stays settled; one still being prepared is
    // reopened by the editor with its edits.
    if (const PurchasePlan* stored = store.purchasePlanById(plan.id);
        stored != nullptr && !isPlanEditable(*stored)) {
        usedNote->show();
        prepareButton->setEnabled(false);
        emit grew();
        return;
    }
    // Looked up while the card still sits in its window. The weak pointer is tested again after
    // dismiss(), which may take widgets down with it.
    const QPointer<PageNavigator> navigator(windowNavigator(*this));
    if (navigator == nullptr)
        return;
    // Closing the sheet and storing the plan may make the assistant's cards again: nothing of the card
    // is touched from here on.
    VeltoStore& saving = store;
    // The card may also lie outside a sheet; then there is nothing to dismiss and the editor
    // simply opens.
    if (AdaptiveSheet* sheet = AdaptiveSheet::of(this))
        sheet->dismiss();
    if (navigator != nullptr)
        openPurchasePlanEditor(*shownPage(*navigator), saving, std::move(plan));
}

} // namespace velto
