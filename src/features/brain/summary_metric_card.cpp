/*
 * Paints a rounded, lightly tinted card with a small label above a large value. The label is set
 * once at construction, while the value starts empty and is filled through setValue(), which also
 * keeps the accessible description in step.
 */
#include "features/brain/summary_metric_card.h"

#include "theme/velto_theme.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr double tint = 0.08;
constexpr int cornerRadius = 16;

} // namespace

SummaryMetricCard::SummaryMetricCard(const QString& label, QWidget* parent)
    : QFrame(parent)
    , labelText(new QLabel(label, this))
    , valueText(new QLabel(this)) {
    labelText->setProperty("veltoRole", QStringLiteral("muted"));
    // Starting from the label's current font keeps its family and changes only the size.
    QFont small = labelText->font();
    small.setPixelSize(12);
    labelText->setFont(small);
    valueText->setObjectName(QStringLiteral("metricValue"));
    QFont large = valueText->font();
    large.setPixelSize(22);
    large.setWeight(QFont::ExtraBold);
    valueText->setFont(large);
    valueText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);
    column->addWidget(labelText);
    column->addWidget(valueText);
    setAccessibleName(label);
}

// Change the value through here and not on the label directly, or assistive tools would keep
// reading the old one.
void SummaryMetricCard::setValue(const QString& value) {
    valueText->setText(value);
    setAccessibleDescription(value);
}

QString SummaryMetricCard::label() const {
    return labelText->text();
}

QString SummaryMetricCard::value() const {
    return valueText->text();
}

void SummaryMetricCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The theme is looked up at each paint, so a repaint is enough to pick up a new primary
    // colour.
    painter.setBrush(withOpacity(VeltoTheme::of(this).colors.primary, tint));
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace velto
