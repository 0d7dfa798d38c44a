/*
 * Paints a tinted notice and, while openable, turns a left click or a key into chosen(). The owner
 * supplies both halves of its state: setIssues() the text and setOpenable() whether it reacts. The
 * openable flag is checked again in each input handler, so the signal does not depend on focus or
 * cursor alone.
 */
#include "features/config/facturacion_readiness_card.h"

#include "theme/velto_theme.h"
#include "widgets/icon_glyph.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr double containerOpacity = 0.14;
constexpr int readinessCornerRadius = 20;

// Passed to the glyphs as a function, so that the colour is taken from a theme given at the call
// and not fixed here.
QColor errorTone(const VeltoTheme& theme) {
    return theme.colors.error;
}

} // namespace

FacturacionReadinessCard::FacturacionReadinessCard(QWidget* parent)
    : QFrame(parent)
    , subtitleLabel(new QLabel(this))
    , tuneIcon(new IconGlyph(QStringLiteral("tune"), 24, errorTone, this)) {
    tuneIcon->setObjectName(QStringLiteral("readinessTune"));
    auto* title = new QLabel(QStringLiteral("Pendientes antes de timbrar CFDI"), this);
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    subtitleLabel->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title);
    texts->addWidget(subtitleLabel);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 12, 12, 12);
    line->setSpacing(16);
    line->addWidget(new IconGlyph(QStringLiteral("pending"), 24, errorTone, this));
    line->addLayout(texts, 1);
    line->addWidget(tuneIcon);
    setAccessibleName(title->text());
    // Brings the icon, focus and cursor into line with the flag's initial false; a child icon
    // would otherwise appear together with the card.
    setOpenable(false);
}

void FacturacionReadinessCard::setIssues(const QStringList& issues) {
    // Two issues A and B read "A · B"; an empty list leaves the line blank, and the card stays
    // visible.
    subtitleLabel->setText(issues.join(QStringLiteral(" · ")));
}

void FacturacionReadinessCard::setOpenable(bool canOpen) {
    openable = canOpen;
    tuneIcon->setVisible(canOpen);
    // Without focus the card is skipped by Tab, so a reader who cannot open it does not stop
    // there.
    setFocusPolicy(canOpen ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(canOpen ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QString FacturacionReadinessCard::subtitle() const {
    return subtitleLabel->text();
}

void FacturacionReadinessCard::paintEvent(QPaintEvent* event) {
    // The theme has no error container of its own; a light wash of its error colour stands for it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(VeltoTheme::of(this).colors.error, containerOpacity));
    painter.drawRoundedRect(rect(), readinessCornerRadius, readinessCornerRadius);
    QFrame::paintEvent(event);
}

void FacturacionReadinessCard::mouseReleaseEvent(QMouseEvent* event) {
    if (openable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit chosen();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void FacturacionReadinessCard::keyPressEvent(QKeyEvent* event) {
    const bool press =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (openable && press) {
        emit chosen();
        return;
    }
    // Keys not used here go to the base class, which ignores them and so lets the parent handle
    // them.
    QFrame::keyPressEvent(event);
}

} // namespace velto
