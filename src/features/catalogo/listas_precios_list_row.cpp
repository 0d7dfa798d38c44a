/*
 * Draws one selectable row with two lines of text and reports when the user chooses it. The row
 * does not mark itself: it emits picked(), and its owner answers with setChosen(), which schedules
 * the repaint that shows or removes the tint.
 */
#include "features/catalogo/listas_precios_list_row.h"

#include "theme/velto_theme.h"
#include "widgets/focus_ring.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int listRowRadius = 14;

} // namespace

ListasPreciosListRow::ListasPreciosListRow(const QString& listId, QWidget* parent)
    : QFrame(parent)
    , name(new QLabel(this))
    , counts(new QLabel(this)) {
    // The owner finds a row again by this name when it rebuilds the lists, so the prefix has to be
    // the same in both places.
    setObjectName(QStringLiteral("priceList-") + listId);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    counts->setProperty("veltoRole", QStringLiteral("muted"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(2);
    column->addWidget(name);
    column->addWidget(counts);
}

void ListasPreciosListRow::showTexts(const QString& listName, const QString& listCounts) {
    name->setText(listName);
    counts->setText(listCounts);
    setAccessibleName(listName);
}

void ListasPreciosListRow::setChosen(bool on) {
    if (chosen == on)
        return;
    chosen = on;
    update();
}

QString ListasPreciosListRow::title() const {
    return name->text();
}

QString ListasPreciosListRow::subtitle() const {
    return counts->text();
}

void ListasPreciosListRow::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the row, after dragging off it, chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit picked();
}

void ListasPreciosListRow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        emit picked();
        return;
    }
    QFrame::keyPressEvent(event);
}

void ListasPreciosListRow::paintEvent(QPaintEvent* event) {
    if (chosen) {
        const VeltoTheme& theme = VeltoTheme::of(this);
        // The painter ends with this block, before QFrame opens its own on the same widget; two
        // active painters on one widget are not allowed.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), listRowRadius, listRowRadius);
        painter.fillPath(shape, withOpacity(theme.colors.primary, 0.14));
    }
    QFrame::paintEvent(event);
    // The ring comes last so that neither the tint nor the frame covers it.
    paintFocusRing(*this, listRowRadius);
}

} // namespace velto
