/*
 * Paints a rounded card behind a wrapped label and keeps both in step with the theme. The
 * background colour is looked up at each paint, while the label's colour is stored in its style
 * sheet and has to be set again when the palette changes.
 */
#include "features/config/metodos_pago_note.h"

#include "theme/velto_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr qreal noteCornerRadius = 16;

} // namespace

MetodosPagoNote::MetodosPagoNote(const QString& text, QWidget* parent)
    : QFrame(parent)
    , label(new QLabel(text, this)) {
    label->setObjectName(QStringLiteral("metodosPagoNoteText"));
    label->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->addWidget(label);
    followTheme();
}

// The base class's painting is not called, so no frame is drawn over the rounded shape.
void MetodosPagoNote::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VeltoTheme::of(this).colors.primaryContainer);
    painter.drawRoundedRect(rect(), noteCornerRadius, noteCornerRadius);
}

void MetodosPagoNote::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    // The new style sheet goes to the child label, whose own change events do not arrive here, so
    // this does not repeat itself.
    if (event->type() == QEvent::PaletteChange)
        followTheme();
}

void MetodosPagoNote::followTheme() {
    // The application's style sheet colours every label, so the text's colour is set the same way.
    label->setStyleSheet(
        QStringLiteral("color: %1;").arg(VeltoTheme::of(this).colors.onPrimaryContainer.name()));
}

} // namespace velto
