#include "features/inicio/metric_tile.h"

#include "theme/material_icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int tileIconSize = 18;
constexpr int dotSize = 8;

QPixmap dotOf(const QColor& color) {
    QPixmap dot(dotSize, dotSize);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, dotSize, dotSize));
    return dot;
}

QFont fontOf(const QFont& base, int pointSize, QFont::Weight weight) {
    QFont font = base;
    font.setPointSize(pointSize);
    font.setWeight(weight);
    return font;
}

} // namespace

MetricTile::MetricTile(QColor accent, QWidget* parent)
    : QFrame(parent)
    , accent(std::move(accent))
    , iconLabel(new QLabel(this))
    , valueText(new QLabel(this))
    , labelText(new QLabel(this))
    , noteText(new QLabel(this)) {
    setProperty("veltoRole", QStringLiteral("card"));
    setFixedHeight(tileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* dot = new QLabel(this);
    dot->setPixmap(dotOf(this->accent));
    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->addStretch(1);
    top->addWidget(dot);

    QFont valueFont = fontOf(font(), 17, QFont::ExtraBold);
    valueFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    valueText->setObjectName(QStringLiteral("tileValue"));
    valueText->setFont(valueFont);
    valueText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labelText->setObjectName(QStringLiteral("tileLabel"));
    labelText->setFont(fontOf(font(), 12, QFont::DemiBold));
    labelText->setProperty("veltoRole", QStringLiteral("muted"));
    noteText->setObjectName(QStringLiteral("tileNote"));
    noteText->setFont(fontOf(font(), 11, QFont::Normal));
    noteText->setProperty("veltoRole", QStringLiteral("muted"));
    // A tile without a note keeps its room, so the values of a row of tiles line up.
    QSizePolicy notePolicy = noteText->sizePolicy();
    notePolicy.setRetainSizeWhenHidden(true);
    noteText->setSizePolicy(notePolicy);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(4);
    layout->addLayout(top);
    layout->addStretch(1);
    layout->addWidget(valueText);
    layout->addWidget(labelText);
    layout->addWidget(noteText);
}

void MetricTile::setIcon(const QString& name) {
    if (name == icon)
        return;
    icon = name;
    iconLabel->setPixmap(materialIcon(icon, accent).pixmap(tileIconSize, tileIconSize));
}

void MetricTile::setFigure(const QString& value, const QString& label, const std::optional<QString>& note) {
    fullValue = value;
    labelText->setText(label);
    noteText->setText(note.value_or(QString()));
    noteText->setVisible(note.has_value());
    elideValue();
}

void MetricTile::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    elideValue();
}

void MetricTile::elideValue() {
    const QMargins margins = layout()->contentsMargins();
    const int room = contentsRect().width() - margins.left() - margins.right();
    valueText->setText(valueText->fontMetrics().elidedText(fullValue, Qt::ElideRight, room));
    valueText->setToolTip(fullValue);
}

} // namespace velto
