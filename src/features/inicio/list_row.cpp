/*
 * Builds and paints a list button whose texts are two child labels, while the background, icon and
 * chevron are drawn by hand around them. setContent keeps the icon name for the next paint and
 * passes the texts to the labels, whose layout leaves margins free for paintEvent. Checked, hover
 * and focus state is read at paint time, so a change of hover only has to ask for a repaint.
 */
#include "features/inicio/list_row.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int rowGlyphSize = 24;
constexpr int chevronSize = 20;
constexpr int rowSidePadding = 12;
// The icon sits in the left padding plus its own width and a gap before the texts.
constexpr int textStart = rowSidePadding + rowGlyphSize + 16;

} // namespace

ListRow::ListRow(bool chevron, QWidget* parent)
    : QAbstractButton(parent)
    , chevron(chevron)
    , titleLabel(new QLabel(this))
    , subtitleLabel(new QLabel(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    titleLabel->setObjectName(QStringLiteral("rowTitle"));
    subtitleLabel->setObjectName(QStringLiteral("rowSubtitle"));
    subtitleLabel->setProperty("veltoRole", QStringLiteral("muted"));
    // A press on a text must reach the row and not stop at the label, so that the whole row acts
    // as one button.
    for (QLabel* label : {titleLabel, subtitleLabel})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* texts = new QVBoxLayout(this);
    // The left margin is 12 + 24 + 16 = 52; the right one is 12 + 20 + 8 = 40 with a chevron and
    // 12 without. They must agree with the rectangles in paintEvent, or the texts would run over
    // the glyphs.
    texts->setContentsMargins(textStart, 8, rowSidePadding + (chevron ? chevronSize + 8 : 0), 8);
    texts->setSpacing(2);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
}

void ListRow::setContent(const QString& iconName, const QString& title, const QString& subtitle) {
    icon = iconName;
    titleLabel->setText(title);
    subtitleLabel->setText(subtitle);
    setAccessibleName(title);
    update();
}

void ListRow::setTitleBold(bool bold) {
    QFont font = titleLabel->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    titleLabel->setFont(font);
}

QSize ListRow::sizeHint() const {
    return layout()->sizeHint();
}

QSize ListRow::minimumSizeHint() const {
    return layout()->minimumSize();
}

void ListRow::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Checked wins over hover and focus; in none of these states, no pen and no brush leave the
    // background undrawn.
    if (isChecked())
        painter.setBrush(theme.chipSelected);
    else if (underMouse() || hasFocus())
        painter.setBrush(withOpacity(theme.colors.primary, 0.1));
    else
        painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);

    const QColor tone = isChecked() ? theme.colors.primary : theme.colors.onSurfaceVariant;
    painter.setPen(tone);
    // The icon name is drawn as text, and the icon font turns it into the glyph.
    painter.setFont(materialIconFont(rowGlyphSize));
    painter.drawText(QRect(rowSidePadding, 0, rowGlyphSize, height()), Qt::AlignCenter, icon);
    if (chevron) {
        painter.setFont(materialIconFont(chevronSize));
        painter.drawText(QRect(width() - rowSidePadding - chevronSize, 0, chevronSize, height()),
                         Qt::AlignCenter, QStringLiteral("chevron_right"));
    }
}

void ListRow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Emits the same clicked signal as the mouse; returning here keeps the key from going on
        // to the parent.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ListRow::enterEvent(QEnterEvent* event) {
    update();
    QAbstractButton::enterEvent(event);
}

void ListRow::leaveEvent(QEvent* event) {
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace velto
