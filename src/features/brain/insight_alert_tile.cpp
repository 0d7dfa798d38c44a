/*
 * Shows one insight as a card: a bell coloured by severity, title and body, and a button that
 * emits the insight's route. The tile does not navigate itself; sectionOfInsightRoute gives the
 * section a route stands for. Whether the button works is decided by the caller through
 * viewOffered.
 */
#include "features/brain/insight_alert_tile.h"

#include "features/brain/assistant_access.h"
#include "features/brain/insight_colors.h"
#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Returns a function of the theme instead of a colour, so the colour is worked out from whichever
// theme it is called with. Info, and any value outside the enum, takes the last return.
IconGlyph::Tone toneOf(InsightSeverity severity) {
    switch (severity) {
    case InsightSeverity::critical:
        return [](const VeltoTheme& theme) { return insightSeverityColor(InsightSeverity::critical, theme); };
    case InsightSeverity::warn:
        return [](const VeltoTheme& theme) { return insightSeverityColor(InsightSeverity::warn, theme); };
    case InsightSeverity::info:
        break;
    }
    return [](const VeltoTheme& theme) { return insightSeverityColor(InsightSeverity::info, theme); };
}

} // namespace

// Differs from the chat's route table: "reportes" is the reports section here, not a pushed page,
// and keys such as "tickets" or "cortes" are not listed and so lead home.
VeltoSection sectionOfInsightRoute(const QString& route) {
    static const QHash<QString, VeltoSection> sections{
        {QStringLiteral("catalogo"), VeltoSection::catalogo},
        {QStringLiteral("compras"), VeltoSection::compras},
        {QStringLiteral("caja"), VeltoSection::caja},
        {QStringLiteral("clientes"), VeltoSection::clientes},
        {QStringLiteral("citas"), VeltoSection::citas},
        {QStringLiteral("reportes"), VeltoSection::reports},
    };
    return sections.value(route, VeltoSection::home);
}

InsightAlertTile::InsightAlertTile(const VeltoInsight& insight, bool viewOffered, QWidget* parent)
    : QFrame(parent)
    , id(insight.id)
    , view(new QPushButton(QStringLiteral("Ver"), this)) {
    setProperty("veltoRole", QStringLiteral("card"));
    auto* bell = new IconGlyph(QStringLiteral("notifications"), 24, toneOf(insight.severity), this);
    bell->setObjectName(QStringLiteral("alertBell"));

    auto* texts = new QWidget(this);
    auto* textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(2);
    auto* title = new QLabel(insight.title, texts);
    title->setObjectName(QStringLiteral("alertTitle"));
    title->setWordWrap(true);
    // Changes the weight on a copy of the label's own font, so family and size stay.
    QFont bold = title->font();
    bold.setWeight(QFont::DemiBold);
    title->setFont(bold);
    auto* body = new QLabel(insight.body, texts);
    body->setObjectName(QStringLiteral("alertBody"));
    body->setProperty("veltoRole", QStringLiteral("muted"));
    body->setWordWrap(true);
    textColumn->addWidget(title);
    textColumn->addWidget(body);
    // A view that is not offered keeps its button, disabled below, and this note is added under
    // the body.
    if (!viewOffered)
        textColumn->addWidget(notOfferedNote(texts));

    view->setObjectName(QStringLiteral("alertView"));
    view->setProperty("veltoRole", QStringLiteral("text"));
    // Tiles in a list all read "Ver"; with the title added, a screen reader can tell them apart,
    // as in "Ver: Stock bajo".
    view->setAccessibleName(QStringLiteral("Ver: ") + insight.title);
    view->setEnabled(viewOffered);
    // The handler holds its own copy of the route, so a click does not need the insight to be
    // alive still.
    connect(view, &QPushButton::clicked, this, [this, route = insight.route] { emit viewRequested(route); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(16);
    row->addWidget(bell, 0, Qt::AlignTop);
    // The texts alone stretch, so they take the width the bell and the button leave and wrap
    // within it.
    row->addWidget(texts, 1);
    row->addWidget(view, 0, Qt::AlignVCenter);
}

} // namespace velto
