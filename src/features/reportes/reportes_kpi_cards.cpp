/*
 * Builds the band of KPI cards as one container widget that wraps its cards in a flow layout.
 * Every widget gets its parent when created, so deleting the container frees them all. The labels
 * hold their own texts, so changed figures need a new band.
 */
#include "features/reportes/reportes_kpi_cards.h"

#include "widgets/flow_layout.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

QWidget* reportKpiCard(const ReportKpi& kpi, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("reportKpi"));
    card->setProperty("veltoRole", QStringLiteral("card"));
    // Gives assistive tools the KPI's name for the frame.
    card->setAccessibleName(kpi.label);
    card->setFixedWidth(190);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(6);
    auto* label = new QLabel(kpi.label, card);
    label->setObjectName(QStringLiteral("reportKpiLabel"));
    label->setProperty("veltoRole", QStringLiteral("muted"));
    auto* value = new QLabel(kpi.value, card);
    value->setObjectName(QStringLiteral("reportKpiValue"));
    // font() gives a copy, so the changes count only once setFont hands it back.
    QFont heavy = value->font();
    heavy.setPixelSize(21);
    heavy.setWeight(QFont::ExtraBold);
    value->setFont(heavy);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(label);
    column->addWidget(value);
    return card;
}

} // namespace

// An empty list gives a container without cards.
QWidget* reportKpiCards(const std::vector<ReportKpi>& kpis, QWidget* parent) {
    auto* cards = new QWidget(parent);
    cards->setObjectName(QStringLiteral("reportKpis"));
    auto* flow = new FlowLayout(10, Qt::AlignLeft, cards);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ReportKpi& kpi : kpis)
        flow->addWidget(reportKpiCard(kpi, cards));
    return cards;
}

} // namespace velto
