/*
 * Builds the widget for one insight from its data and turns button clicks into signals. The
 * constructor lays out the head row, the body and the wrapping action row once. No copy of the
 * insight is kept, so a changed insight needs a new card. The signals carry no id either: whoever
 * creates the card binds the id when connecting, as PerviaPanel::card() does.
 */
#include "features/pervia/insight_card.h"

#include "features/brain/assistant_access.h"
#include "features/brain/insight_colors.h"
#include "theme/velto_theme.h"
#include "widgets/flow_layout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int dotSize = 8;

// A dot of the severity's colour, drawn again when the theme changes.
class SeverityDot : public QWidget {
public:
    SeverityDot(InsightSeverity severity, QWidget* parent)
        : QWidget(parent)
        , severity(severity) {
        setObjectName(QStringLiteral("insightSeverity"));
        setFixedSize(dotSize, dotSize);
        setProperty("severity", insightSeverityNames.name(severity));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is looked up at each paint instead of being stored, so a repaint is enough to
        // follow another theme.
        painter.setBrush(insightSeverityColor(severity, VeltoTheme::of(this)));
        painter.drawEllipse(rect());
    }

private:
    InsightSeverity severity;
};

// Auto-default is turned off because a push button inside a dialog could otherwise be triggered by
// Enter while another widget has the focus.
QPushButton* actionButton(const QString& text, const char* role, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("veltoRole", QString::fromLatin1(role));
    button->setAutoDefault(false);
    return button;
}

} // namespace

InsightCard::InsightCard(const VeltoInsight& insight, bool dense, bool actionOffered, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("insight-") + insight.id);
    setProperty("veltoRole", QStringLiteral("card"));
    setProperty("dense", dense);
    auto* column = new QVBoxLayout(this);
    // The sides get 2 px more than the top and the bottom 4 px less: a dense card has 12, 10, 12
    // and 6 (left, top, right, bottom), a full one 16, 14, 16 and 10.
    const int margin = dense ? 10 : 14;
    column->setContentsMargins(margin + 2, margin, margin + 2, margin - 4);
    column->setSpacing(dense ? 4 : 6);

    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new SeverityDot(insight.severity, this), 0, Qt::AlignVCenter);
    auto* title = new QLabel(insight.title, this);
    title->setObjectName(QStringLiteral("insightTitle"));
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: %1px;").arg(dense ? 13 : 15));
    head->addWidget(title, 1);
    // The chip is decided here only, so it goes away when the card is built again from an insight
    // in another state.
    if (insight.state == InsightState::nuevo) {
        auto* chip = new QLabel(QStringLiteral("Nuevo"), this);
        chip->setObjectName(QStringLiteral("insightNew"));
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        chip->setStyleSheet(
            QStringLiteral("font-size: 11px; font-weight: 600; padding: 1px 8px; border-radius: 7px;"));
        head->addWidget(chip, 0, Qt::AlignTop);
    }
    column->addLayout(head);

    auto* body = new QLabel(insight.body, this);
    body->setObjectName(QStringLiteral("insightBody"));
    body->setWordWrap(true);
    body->setProperty("veltoRole", QStringLiteral("muted"));
    if (dense)
        body->setStyleSheet(QStringLiteral("font-size: 12px;"));
    column->addWidget(body);

    auto* actions = new QWidget(this);
    auto* flow = new FlowLayout(dense ? 2 : 6, Qt::AlignLeft, actions);
    flow->setContentsMargins(0, dense ? 2 : 6, 0, 0);
    auto* act = actionButton(insight.actionLabel, "tonal", QStringLiteral("insightAction"), actions);
    auto* seen = actionButton(QStringLiteral("Visto"), "text", QStringLiteral("insightSeen"), actions);
    auto* dismiss = actionButton(QStringLiteral("No volver a mostrar"), "text",
                                 QStringLiteral("insightDismiss"), actions);
    for (QPushButton* button : {act, seen, dismiss})
        flow->addWidget(button);
    // A disabled button emits no click, so actionRequested stays silent for this card. "Visto" and
    // "No volver a mostrar" keep working whatever actionOffered says.
    act->setEnabled(actionOffered);
    if (!actionOffered)
        flow->addWidget(notOfferedNote(actions));
    column->addWidget(actions);
    connect(act, &QPushButton::clicked, this, &InsightCard::actionRequested);
    connect(seen, &QPushButton::clicked, this, &InsightCard::seenRequested);
    connect(dismiss, &QPushButton::clicked, this, &InsightCard::dismissRequested);
}

} // namespace velto
