/*
 * Draws the narrow layout's bar and turns a click on a destination into a section change in the
 * store. show() makes new destinations only when the list of sections differs from the last one,
 * and otherwise just refreshes them. A click writes the store and nothing else: labels and
 * selection follow at the next show() or refresh(), as the bar does not listen to the store
 * itself. Sections and destinations are parallel lists, matched by index.
 */
#include "app/bottom_nav.h"

#include "data/store/velto_store.h"
#include "navigation/section_table.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace velto {

BottomNavDestination::BottomNavDestination(QString icon, QWidget* parent)
    : QAbstractButton(parent)
    , icon(std::move(icon)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void BottomNavDestination::setSelected(bool on) {
    selected = on;
    update();
}

void BottomNavDestination::keyPressEvent(QKeyEvent* event) {
    // Enter chooses the row, as Space does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void BottomNavDestination::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At a width of 72 the indicator runs from x = 4 to x = 68. The corner radius of 16 is half
    // its height, so its ends are full half circles.
    const QRectF indicator(width() / 2.0 - 32, 10, 64, 32);
    // Focus alone gets the same pill in a faint tone; when the row is also selected, the
    // selection's colour wins.
    if (selected || hasFocus()) {
        QPainterPath pill;
        pill.addRoundedRect(indicator, 16, 16);
        painter.fillPath(pill,
                         selected ? theme.navigationIndicator : withOpacity(theme.colors.onSurface, 0.08));
    }
    const QColor ink = selected ? theme.colors.primary : theme.colors.onSurfaceVariant;
    painter.setPen(ink);
    painter.setFont(materialIconFont(24));
    painter.drawText(indicator, Qt::AlignCenter, icon);
    QFont label = font();
    label.setPixelSize(12);
    label.setWeight(QFont::DemiBold);
    painter.setFont(label);
    painter.setPen(selected ? theme.colors.onSurface : theme.colors.onSurfaceVariant);
    const QRect line(2, 46, width() - 4, 18);
    painter.drawText(line, Qt::AlignCenter,
                     QFontMetrics(label).elidedText(text(), Qt::ElideRight, line.width()));
}

BottomNav::BottomNav(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , row(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("bottomNav"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(barHeight);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
}

void BottomNav::show(const std::vector<VeltoSection>& wanted) {
    if (wanted != sections) {
        sections = wanted;
        // A deleted widget leaves its parent and its layout by itself, so only the list of
        // pointers is left to empty.
        for (BottomNavDestination* destination : destinations)
            delete destination;
        destinations.clear();
        for (const VeltoSection section : sections) {
            auto* destination = new BottomNavDestination(sectionIcon(section), this);
            destination->setObjectName(QStringLiteral("bottomNav-%1").arg(static_cast<int>(section)));
            connect(destination, &BottomNavDestination::clicked, this,
                    [this, section] { store.setSection(section); });
            row->addWidget(destination, 1);
            destinations.push_back(destination);
        }
    }
    refresh();
}

void BottomNav::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), VeltoTheme::of(this).navigationBar);
}

// With three sections, "more" last, and a current section that is not among them, the result is 2;
// without "more" it is 0. An empty bar also gives 0, which refresh() never uses as an index.
int BottomNav::selectedIndex() const {
    const auto at = [this](VeltoSection section) {
        const auto found = std::find(sections.begin(), sections.end(), section);
        return found == sections.end() ? -1 : static_cast<int>(found - sections.begin());
    };
    if (const int current = at(store.state().section); current >= 0)
        return current;
    if (const int more = at(VeltoSection::more); more >= 0)
        return more;
    return 0;
}

void BottomNav::refresh() {
    const int selected = selectedIndex();
    // Indexing sections by a destination's position holds because show() fills both lists in the
    // same loop.
    for (std::size_t index = 0; index < destinations.size(); ++index) {
        destinations[index]->setText(sectionLabel(store, sections[index]));
        destinations[index]->setAccessibleName(destinations[index]->text());
        destinations[index]->setSelected(static_cast<int>(index) == selected);
    }
}

} // namespace velto
