/*
 * Creates and saves a ready-made promotion from one click on a tile. A click handler fills in
 * quickPromo and hands the result to the store inside runGuarded. The two article handlers read
 * the choices again at the click, so the enabled state set by refresh is a hint to the user and
 * not what they rely on. Nothing here listens for catalogue changes: the owner has to call refresh
 * after one.
 */
#include "features/catalogo/promos_templates.h"

#include "data/store/velto_store.h"
#include "features/catalogo/promos_rules.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/focus_ring.h"
#include "widgets/guarded_action.h"
#include "widgets/labels/text_labels.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int promoTileHeight = 88;
constexpr int promoTileRadius = 18;

} // namespace

// A template as a coloured tile: its icon over its label in bold.
class PromoTemplateTile : public QAbstractButton {
public:
    using Tone = QColor (*)(const VeltoTheme&);

    // Takes the accent as a function of the theme instead of a colour, so the tile resolves it
    // anew at each paint and follows a theme change.
    PromoTemplateTile(const QString& icon, const QString& label, Tone tone, QWidget* parent)
        : QAbstractButton(parent)
        , icon(icon)
        , tone(tone) {
        // QAbstractButton draws nothing by itself; the text is kept here for paintEvent to read
        // back.
        setText(label);
        setAccessibleName(label);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(promoTileHeight);
        // The tile widens with the row, while its height stays at the 88 px of sizeHint.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {120, promoTileHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const VeltoTheme& theme = VeltoTheme::of(this);
        const QColor accent = tone(theme);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the fill, icon and label of a disabled tile fade
        // together.
        if (!isEnabled())
            painter.setOpacity(0.4);
        QPainterPath shape;
        // The half-pixel inset keeps the antialiased edge inside the widget instead of clipping
        // it.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), promoTileRadius, promoTileRadius);
        painter.fillPath(shape, withOpacity(accent, isDown() ? 0.3 : 0.18));
        // The icon is centred and starts 14 px down, so its bottom() is 14 + 28 - 1 = 41. The
        // label below then starts at 47 and is 88 - 41 - 14 = 33 px high, ending 8 px above the
        // tile's lower edge.
        const QRect iconBox(width() / 2 - 14, 14, 28, 28);
        materialIcon(icon, accent).paint(&painter, iconBox);
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        painter.setFont(bold);
        painter.setPen(theme.colors.onSurface);
        painter.drawText(QRect(4, iconBox.bottom() + 6, width() - 8, height() - iconBox.bottom() - 14),
                         Qt::AlignHCenter | Qt::AlignTop, text());
        painter.setOpacity(1);
        paintFocusRing(*this, promoTileRadius);
    }

private:
    QString icon;
    Tone tone;
};

namespace {

QColor twoForOneTone(const VeltoTheme& theme) {
    return theme.colors.tertiary;
}

QColor itemPercentTone(const VeltoTheme& theme) {
    return theme.colors.primary;
}

QColor ticketPercentTone(const VeltoTheme& theme) {
    return theme.colors.secondary;
}

} // namespace

PromoTemplates::PromoTemplates(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , twoForOne(
          new PromoTemplateTile(QStringLiteral("looks_two"), QStringLiteral("2×1"), twoForOneTone, this))
    , itemPercent(
          new PromoTemplateTile(QStringLiteral("percent"), QStringLiteral("10% art."), itemPercentTone, this))
    , ticketPercent(new PromoTemplateTile(QStringLiteral("receipt_long"), QStringLiteral("10% ticket"),
                                          ticketPercentTone, this)) {
    setObjectName(QStringLiteral("promoTemplates"));
    twoForOne->setObjectName(QStringLiteral("promoTemplateNx1"));
    itemPercent->setObjectName(QStringLiteral("promoTemplateItemPercent"));
    ticketPercent->setObjectName(QStringLiteral("promoTemplateTicketPercent"));
    connect(twoForOne, &QAbstractButton::clicked, this, &PromoTemplates::createTwoForOne);
    connect(itemPercent, &QAbstractButton::clicked, this, &PromoTemplates::createItemPercent);
    connect(ticketPercent, &QAbstractButton::clicked, this, &PromoTemplates::createTicketPercent);

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    // Equal stretches share the spare width evenly between the tiles, whatever their labels.
    tiles->addWidget(twoForOne, 1);
    tiles->addWidget(itemPercent, 1);
    tiles->addWidget(ticketPercent, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    QLabel* heading = sectionTitle(QStringLiteral("Plantillas rápidas"), this);
    heading->setContentsMargins(0, 0, 0, 0);
    column->addWidget(heading);
    column->addLayout(tiles);
    // Runs last because it needs the tiles to exist; without it the article tiles would start
    // enabled on an empty catalogue.
    refresh();
}

// Leaves the ticket tile alone, since a ticket promotion needs no article and works with an empty
// catalogue.
void PromoTemplates::refresh() {
    const bool hasArticle = !promoArticleChoices(store).empty();
    twoForOne->setEnabled(hasArticle);
    itemPercent->setEnabled(hasArticle);
}

void PromoTemplates::createTwoForOne() {
    const std::vector<CatalogItem> choices = promoArticleChoices(store);
    // The last article may have gone since the latest refresh while the tile was still enabled;
    // front() on an empty vector would be undefined.
    if (choices.empty())
        return;
    const CatalogItem& first = choices.front();
    // The lambda refers into the local `choices`, so it is valid only while this method runs and
    // depends on runGuarded calling it before returning. The article's name is copied into the
    // promotion's name, which therefore does not follow a later rename.
    runGuarded(*this, [this, &first] {
        store.savePromo(quickPromo(PromoKind::nx1, QStringLiteral("2x1 ") + first.name, first.id));
    });
}

void PromoTemplates::createItemPercent() {
    const std::vector<CatalogItem> choices = promoArticleChoices(store);
    if (choices.empty())
        return;
    const CatalogItem& first = choices.front();
    // The same lifetime rule holds for `first` here. The 10 is a percentage and not a fraction:
    // promoSubtitle shows it as "10%".
    runGuarded(*this, [this, &first] {
        store.savePromo(
            quickPromo(PromoKind::percentItem, QStringLiteral("10% ") + first.name, first.id, 10));
    });
}

// Needs no look at the catalogue: the empty article id makes the promotion apply to no particular
// article.
void PromoTemplates::createTicketPercent() {
    runGuarded(*this, [this] {
        store.savePromo(
            quickPromo(PromoKind::percentTicket, QStringLiteral("10% en ticket"), std::nullopt, 10));
    });
}

} // namespace velto
