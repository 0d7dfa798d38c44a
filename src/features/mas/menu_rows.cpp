/*
 * Provides the rows of a menu: a base with icon and texts, a card that can be chosen and a row
 * with a switch. The base constructor fills a horizontal layout in which the texts stretch; the
 * derived classes append their chevron or switch to that same layout, which puts it at the far
 * end. Mouse and keyboard input ends in one signal per class, chosen or flipped.
 */
#include "features/mas/menu_rows.h"

#include "widgets/focus_ring.h"
#include "widgets/icon_glyph.h"
#include "widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int menuGlyphSize = 22;

} // namespace

MenuRow::MenuRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : QFrame(parent)
    , titleLabel(new QLabel(title, this))
    , subtitleLabel(new QLabel(subtitle, this)) {
    titleLabel->setObjectName(QStringLiteral("menuTitle"));
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    subtitleLabel->setObjectName(QStringLiteral("menuSubtitle"));
    subtitleLabel->setProperty("veltoRole", QStringLiteral("muted"));
    subtitleLabel->setWordWrap(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(14);
    row->addWidget(new IconGlyph(icon, menuGlyphSize, primaryTone, this));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    row->addLayout(texts, 1);
    setAccessibleName(title);
}

// The accessible name follows the title, so that screen readers do not announce the old one.
void MenuRow::setTexts(const QString& title, const QString& subtitle) {
    titleLabel->setText(title);
    subtitleLabel->setText(subtitle);
    setAccessibleName(title);
}

// There is no way back to the normal size. Setting a style sheet replaces the former one, so the
// bold weight has to be repeated beside the new font size.
void MenuRow::makeCompact() {
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 13px;"));
    subtitleLabel->setStyleSheet(QStringLiteral("font-size: 11px;"));
    // The column is too narrow for a long title on one line: it wraps, and the row grows to hold it.
    titleLabel->setWordWrap(true);
    layout()->setContentsMargins(10, 6, 0, 6);
    layout()->setSpacing(8);
}

QString MenuRow::title() const {
    return titleLabel->text();
}

QString MenuRow::subtitle() const {
    return subtitleLabel->text();
}

MenuCard::MenuCard(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : MenuRow(icon, title, subtitle, parent) {
    setProperty("veltoRole", QStringLiteral("card"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    layout()->addWidget(new IconGlyph(QStringLiteral("chevron_right"), menuGlyphSize, mutedTone, this));
}

// Counts only when the left button is released over the card: pressing and then sliding off
// chooses nothing.
void MenuCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit chosen();
}

void MenuCard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit chosen();
        return;
    }
    MenuRow::keyPressEvent(event);
}

void MenuCard::paintEvent(QPaintEvent* event) {
    // The base paints first, so that the ring lies on top of the frame.
    MenuRow::paintEvent(event);
    paintFocusRing(*this, 20);
}

SwitchRow::SwitchRow(const QString& icon, const QString& title, const QString& subtitle, QWidget* parent)
    : MenuRow(icon, title, subtitle, parent)
    , toggle(new ToggleSwitch(this)) {
    toggle->setObjectName(QStringLiteral("menuSwitch"));
    // The switch has no text of its own, so it borrows the title for screen readers.
    toggle->setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    layout()->addWidget(toggle);
    // Uses clicked and not toggled: in Qt's buttons setChecked does not emit clicked, so setOn
    // stays silent while a user's click is reported with the new state.
    connect(toggle, &ToggleSwitch::clicked, this, &SwitchRow::flipped);
}

void SwitchRow::setOn(bool on) {
    toggle->setChecked(on);
}

bool SwitchRow::isOn() const {
    return toggle->isChecked();
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        toggle->click();
}

} // namespace velto
