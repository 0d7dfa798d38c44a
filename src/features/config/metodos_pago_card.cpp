/*
 * Draws a settings row as a framed card and turns a left click or a key press on it into the
 * chosen() signal. Whether the card reacts is fixed at construction by `openable`, which decides
 * focus, cursor and chevron together, and the event handlers check it again along with the enabled
 * state. Texts may be replaced later; the look of a disabled card follows from the enabled-change
 * event.
 */
#include "features/config/metodos_pago_card.h"

#include "widgets/icon_glyph.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr double disabledOpacity = 0.45;

} // namespace

SettingsCard::SettingsCard(const QString& icon, IconGlyph::Tone iconTone, const QString& title,
                           const QString& subtitle, bool openable, QWidget* parent)
    : QFrame(parent)
    , glyph(new IconGlyph(icon, 24, iconTone, this))
    , titleLabel(new QLabel(title, this))
    , subtitleLabel(new QLabel(subtitle, this))
    , openable(openable) {
    setProperty("veltoRole", QStringLiteral("card"));
    // A card that leads nowhere is skipped by the Tab key.
    setFocusPolicy(openable ? Qt::StrongFocus : Qt::NoFocus);
    if (openable)
        setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(16, 12, 12, 12);
    line->setSpacing(16);
    line->addWidget(glyph);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 700;"));
    subtitleLabel->setProperty("veltoRole", QStringLiteral("muted"));
    subtitleLabel->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    line->addLayout(texts, 1);
    if (openable)
        line->addWidget(new IconGlyph(QStringLiteral("chevron_right"), 24, mutedTone, this));
    setAccessibleName(title);
}

void SettingsCard::setTexts(const QString& title, const QString& subtitle) {
    titleLabel->setText(title);
    subtitleLabel->setText(subtitle);
    // The accessible name repeats the title, so both must change together or a screen reader would
    // announce the old one.
    setAccessibleName(title);
}

QString SettingsCard::title() const {
    return titleLabel->text();
}

QString SettingsCard::subtitle() const {
    return subtitleLabel->text();
}

QString SettingsCard::iconName() const {
    return glyph->name();
}

void SettingsCard::mouseReleaseEvent(QMouseEvent* event) {
    // The release must fall inside the card, so pressing and then dragging off it cancels the
    // choice. Other buttons go to the base class.
    if (openable && isEnabled() && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint())) {
        emit chosen();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void SettingsCard::keyPressEvent(QKeyEvent* event) {
    // Return is the main key and Enter the one on the numeric pad; Qt reports them apart.
    const bool press =
        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space;
    if (openable && isEnabled() && press) {
        emit chosen();
        return;
    }
    QFrame::keyPressEvent(event);
}

void SettingsCard::changeEvent(QEvent* event) {
    // The style sheet gives labels one colour, so a disabled row fades as a whole.
    if (event->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            // The widget owns its effect: passing null deletes the fade and brings back full
            // opacity.
            setGraphicsEffect(nullptr);
        } else {
            auto* fade = new QGraphicsOpacityEffect(this);
            fade->setOpacity(disabledOpacity);
            setGraphicsEffect(fade);
        }
    }
    QFrame::changeEvent(event);
}

} // namespace velto
