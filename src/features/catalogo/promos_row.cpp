/*
 * Lays out one promotion row from a single reading of the promotion. The constructor asks
 * promoIsLive for the badge and, for users who are not administrators, once more for the closing
 * mark, and nothing here asks again later, so a row goes stale when a start or end date passes and
 * has to be rebuilt. An administrator's switch is passed on as activeToggled, which leaves saving
 * the change to the listener.
 */
#include "features/catalogo/promos_row.h"

#include "features/catalogo/promos_rules.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/elided_label.h"
#include "widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int promoAvatarSize = 40;
constexpr int promoCardRadius = 20;

// The accent of a live promotion, the same in both themes.
const QColor promoLiveAccent(0x2E, 0x9D, 0x6B);

// Ignores the theme but takes it, so that its signature matches promoPausedTone and the row can
// pass either function to IconGlyph from one conditional expression.
QColor promoLiveTone(const VeltoTheme&) {
    return promoLiveAccent;
}

QColor promoPausedTone(const VeltoTheme& theme) {
    return theme.colors.onSurfaceVariant;
}

// The kind's icon in a round badge, tinted with the accent while the promotion is live.
class PromoKindBadge : public QWidget {
public:
    PromoKindBadge(QString icon, bool live, QWidget* parent)
        : QWidget(parent)
        , icon(std::move(icon))
        , live(live) {
        setFixedSize(promoAvatarSize, promoAvatarSize);
        setObjectName(QStringLiteral("promoBadge"));
        setProperty("promoLive", live);
    }

protected:
    // Looks the theme up at paint time rather than keeping colours, so a repaint is enough for the
    // badge to follow a theme change.
    void paintEvent(QPaintEvent*) override {
        const VeltoTheme& theme = VeltoTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(live ? withOpacity(promoLiveAccent, 0.2) : theme.chip);
        painter.drawEllipse(rect());
        const QColor tone = live ? promoLiveAccent : theme.colors.onSurfaceVariant;
        // The 9 px margins leave 40 - 9 - 9 = 22 px for the icon; a change to promoAvatarSize
        // resizes the icon unless the margins change with it.
        materialIcon(icon, tone).paint(&painter, rect().adjusted(9, 9, -9, -9));
    }

private:
    QString icon;
    bool live;
};

} // namespace

PromoRow::PromoRow(const Promo& promo, const QString& subtitle, bool admin, QWidget* parent)
    : ChoosableCard(admin, promoCardRadius, parent)
    , name(new QLabel(promo.name, this))
    , detail(new ElidedLabel(this)) {
    setObjectName(QStringLiteral("promo-") + promo.id);
    setProperty("veltoRole", QStringLiteral("card"));
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    name->setObjectName(QStringLiteral("promoName"));
    detail->setFullText(subtitle);
    detail->setObjectName(QStringLiteral("promoSubtitle"));
    detail->setProperty("veltoRole", QStringLiteral("muted"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(detail);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    row->addWidget(new PromoKindBadge(promoKindIcon(promo.kind), promoIsLive(promo), this));
    // The stretch of 1 gives the texts the spare width and keeps the switch or mark at the right
    // edge.
    row->addLayout(texts, 1);
    if (admin) {
        toggle = new ToggleSwitch(this);
        toggle->setObjectName(QStringLiteral("promoActive"));
        toggle->setAccessibleName(QStringLiteral("Activa: ") + promo.name);
        // Shows the stored flag, not liveness, so the switch can be on beside an untinted badge.
        // It is set before the connection below, so the initial state is not reported as a change.
        toggle->setChecked(promo.active);
        connect(toggle, &ToggleSwitch::toggled, this, &PromoRow::activeToggled);
        row->addWidget(toggle);
    } else {
        const bool live = promoIsLive(promo);
        mark = live ? QStringLiteral("check_circle") : QStringLiteral("pause_circle");
        auto* glyph = new IconGlyph(mark, 24, live ? promoLiveTone : promoPausedTone, this);
        glyph->setObjectName(QStringLiteral("promoLiveMark"));
        glyph->setToolTip(live ? QStringLiteral("Vigente") : QStringLiteral("En pausa"));
        row->addWidget(glyph);
    }
}

QString PromoRow::title() const {
    return name->text();
}

// Read from the tooltip because the label may display a shortened text; this relies on ElidedLabel
// keeping the full text there.
QString PromoRow::subtitle() const {
    return detail->toolTip();
}

} // namespace velto
