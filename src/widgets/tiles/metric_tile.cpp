/*
 * Builds and paints a card that shows one figure, and turns clicks and keys on it into a press
 * signal. The figure is kept whole in fullValue while the label shows a cut copy, which is worked
 * out again whenever the figure or the tile's width changes. The look decides who paints the
 * background: the style sheet through the veltoRole property for a plain tile, paintEvent for a
 * marked one. Presses are told of only while isPressable is set, and setPressable also sets the
 * focus policy that lets the keyboard reach the tile.
 */
#include "widgets/tiles/metric_tile.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/labels/read_figure.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int tileIconSize = 18;
constexpr int dotSize = 8;
constexpr double markedTileRadius = 18;
constexpr double selectedTileBorder = 2;

// The pixmap is cleared to transparent first because a new QPixmap holds undefined pixels, which
// would show in the corners around the circle.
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

MetricTile::MetricTile(QColor accent, QWidget* parent, int height)
    : QFrame(parent)
    , accent(std::move(accent))
    , iconLabel(new QLabel(this))
    , valueText(new QLabel(this))
    , labelText(new QLabel(this))
    , noteText(new QLabel(this)) {
    setProperty("veltoRole", QStringLiteral("card"));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* dot = new QLabel(this);
    // The parameter of the same name was moved from in the initialiser list, so the colour has to
    // be read from the member.
    dot->setPixmap(dotOf(this->accent));
    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->addStretch(1);
    top->addWidget(dot);

    QFont valueFont = fontOf(font(), 17, QFont::ExtraBold);
    valueFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    valueText->setObjectName(QStringLiteral("tileValue"));
    valueText->setFont(valueFont);
    // With Ignored the text's own width sets no minimum for the tile. Otherwise a long value would
    // hold the tile wide, and elideValue would have nothing to cut.
    valueText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    markAsReadFigure(*valueText);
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
    // The pixmap is rendered only for a new name. The accent is fixed at construction, so the name
    // alone tells whether the picture would differ.
    if (name == icon)
        return;
    icon = name;
    iconLabel->setPixmap(materialIcon(icon, accent).pixmap(tileIconSize, tileIconSize));
}

void MetricTile::setFigure(const QString& value, const QString& label, const std::optional<QString>& note) {
    // The whole value is stored before elideValue reads it; value() answers from here and not from
    // the label, whose text may end in an ellipsis.
    fullValue = value;
    labelText->setText(label);
    noteText->setText(note.value_or(QString()));
    // An empty note is still a note: the label counts as shown for "" and is hidden only for
    // nullopt.
    noteText->setVisible(note.has_value());
    elideValue();
}

void MetricTile::setPressable(bool pressable) {
    isPressable = pressable;
    // Tab reaches it; a click presses it without leaving the focus ring on it.
    setFocusPolicy(pressable ? Qt::TabFocus : Qt::NoFocus);
    setCursor(pressable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MetricTile::setLook(Look look) {
    if (look == shownLook)
        return;
    shownLook = look;
    // A marked tile paints its own background; the card look of the style sheet stays for plain ones.
    setProperty("veltoRole", look == Look::plain ? QStringLiteral("card") : QStringLiteral("markedTile"));
    // Qt does not match style sheet selectors again when a property changes, so the style is taken
    // off and put back for the new veltoRole to count.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void MetricTile::paintEvent(QPaintEvent* event) {
    if (shownLook == Look::plain)
        QFrame::paintEvent(event);
    // A plain tile without focus is done here; a focused one goes on to get the dashed ring over
    // its card.
    if (shownLook == Look::plain && !hasFocus())
        return;
    const ColorScheme& colors = VeltoTheme::of(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border's pen is 2 wide and centred on the outline, so it reaches 1 beyond the box. The
    // inset of 1 keeps it inside the widget, where it would otherwise be clipped.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (shownLook == Look::alert) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colors.error, 0.22));
        painter.drawRoundedRect(box, markedTileRadius, markedTileRadius);
    } else if (shownLook == Look::selected) {
        painter.setPen(QPen(colors.primary, selectedTileBorder));
        painter.setBrush(colors.secondaryContainer);
        painter.drawRoundedRect(box, markedTileRadius, markedTileRadius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(VeltoTheme::of(this).focusBorder, selectedTileBorder, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // The ring lies 2 further in than the box, and its radius shrinks by the same 2, from 18
        // to 16, so its corners run parallel to the tile's.
        painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), markedTileRadius - 2, markedTileRadius - 2);
    }
}

void MetricTile::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // The release must fall inside the tile, so dragging off it before letting go cancels the
    // press.
    if (isPressable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit pressed();
}

void MetricTile::keyPressEvent(QKeyEvent* event) {
    const bool press =
        event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isPressable && press) {
        emit pressed();
        // A key that pressed the tile stops here; other keys, and these ones on a tile that is not
        // pressable, go to the base class, which lets the parent handle them.
        return;
    }
    QFrame::keyPressEvent(event);
}

void MetricTile::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    elideValue();
}

void MetricTile::elideValue() {
    // This needs the layout the constructor installs. With a contents rect 200 wide and side
    // margins of 14, the room is 200 - 14 - 14 = 172.
    const QMargins margins = layout()->contentsMargins();
    const int room = contentsRect().width() - margins.left() - margins.right();
    valueText->setText(valueText->fontMetrics().elidedText(fullValue, Qt::ElideRight, room));
    valueText->setToolTip(fullValue);
}

} // namespace velto
