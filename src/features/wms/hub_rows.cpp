/*
 * Holds the cards of a hub list in a flat model and paints them. HubRowsModel replaces its rows as
 * a whole through setRows(); HubRowDelegate reads the full HubRow straight from that same model,
 * because data() does not expose the tone or the trailing icon. hubListView() ties the two to a
 * QListView, so view, delegate and model must stay matched, and the caller keeps ownership of the
 * model.
 */
#include "features/wms/hub_rows.h"

#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/floating_cover.h"
#include "widgets/list_rows.h"

#include <QListView>
#include <QPainter>

namespace velto {

namespace {

constexpr int rowMargin = 16;
constexpr int trailingGap = 12;
constexpr int hubIconSize = 24;
constexpr int hubCardGap = 6;

QColor toneColour(const VeltoTheme& theme, HubRow::Tone tone) {
    switch (tone) {
    case HubRow::Tone::primary:
        return theme.colors.primary;
    case HubRow::Tone::error:
        return theme.colors.error;
    case HubRow::Tone::tertiary:
        // A theme may leave the tertiary colour unset; the secondary one then stands in.
        return theme.colors.tertiary.isValid() ? theme.colors.tertiary : theme.colors.secondary;
    case HubRow::Tone::plain:
        break;
    }
    return theme.colors.onSurface;
}

} // namespace

void HubRowsModel::setRows(std::vector<HubRow> given) {
    // The swap has to lie between the two reset calls, so that the view drops its old indexes and
    // reads the new row count.
    beginResetModel();
    rows = std::move(given);
    endResetModel();
}

int HubRowsModel::rowCount(const QModelIndex& parent) const {
    // A list has no children, so a valid parent reports zero rows.
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

QVariant HubRowsModel::data(const QModelIndex& index, int role) const {
    // Checked first because rowAt() throws on a row outside the vector.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const HubRow& row = rowAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case subtitleRole:
        return row.subtitle;
    case trailingRole:
        return row.trailing;
    case flaggedRole:
        return row.flagged;
    default:
        return {};
    }
}

HubRowDelegate::HubRowDelegate(const HubRowsModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , model(model) {}

void HubRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const VeltoTheme& theme = VeltoTheme::of(option.widget);
    const HubRow& row = model.rowAt(index.row());
    // Half the gap comes off at the top and half at the bottom: 3 pixels each, so neighbouring
    // cards stand 6 apart.
    const QRect card = option.rect.adjusted(0, hubCardGap / 2, 0, -hubCardGap / 2);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(theme.line, 1));
    painter->setBrush(row.flagged ? withOpacity(theme.colors.error, 0.14) : theme.card);
    // The half-pixel inset centres the 1-pixel outline on whole pixels, which keeps it sharp under
    // antialiasing.
    painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);

    // The free right edge, moved left by each trailing part. On a card from x 0 to 399 it starts
    // at 383; an icon takes 359 to 383 and leaves 347; a text 40 wide then starts at 307 and
    // leaves 295, so the title and subtitle get 279 from x 16.
    int right = card.right() - rowMargin;
    const QColor tone = toneColour(theme, row.tone);
    if (!row.trailingIcon.isEmpty()) {
        const QRect icon(right - hubIconSize, card.center().y() - hubIconSize / 2, hubIconSize, hubIconSize);
        painter->drawPixmap(icon, materialIcon(row.trailingIcon, tone).pixmap(hubIconSize));
        right = icon.left() - trailingGap;
    }
    if (!row.trailing.isEmpty()) {
        QFont heavy = option.font;
        heavy.setWeight(QFont::ExtraBold);
        // Measured with the same heavy font that draws it; the normal weight would give too narrow
        // a box.
        const int width = QFontMetrics(heavy).horizontalAdvance(row.trailing);
        painter->setFont(heavy);
        painter->setPen(tone);
        painter->drawText(QRect(right - width, card.top(), width, card.height()), Qt::AlignVCenter,
                          row.trailing);
        right -= width + trailingGap;
    }
    QStyleOptionViewItem inner = option;
    inner.rect = card;
    const int left = card.left() + rowMargin;
    paintRowTexts(*painter, inner, left, right - left, row.title, row.subtitle);
    painter->restore();
}

QSize HubRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Two text lines with 2 pixels extra each, 12 of padding above and below, and the gap. A font
    // 16 high gives 36 + 24 + 6 = 66. It must not depend on the row, since the view is told that
    // all items have one size.
    return {200, 2 * (option.fontMetrics.height() + 2) + 2 * 12 + hubCardGap};
}

QListView* hubListView(HubRowsModel& model, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setModel(&model);
    // The view does not take ownership of a delegate set on it; making the view its parent is what
    // frees it.
    view->setItemDelegate(new HubRowDelegate(model, view));
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setSpacing(0);
    keepEndClearOfFloats(*view);
    view->viewport()->setAutoFillBackground(false);
    view->setStyleSheet(QStringLiteral("QListView { background: transparent; padding: 0 12px; }"));
    return view;
}

} // namespace velto
