/*
 * Fits the day columns to the window and nests two scroll areas around them. The outer one moves
 * headings and body sideways together, while the inner one moves only the body up and down, so the
 * headings stay in view. New days and resizes both end in arrange, which works out one column
 * width and gives it to headings and body alike.
 */
#include "features/citas/timeline_view.h"

#include "features/citas/calendar_dates.h"
#include "features/citas/calendar_layout.h"
#include "features/citas/timeline_body.h"
#include "theme/velto_theme.h"
#include "widgets/scroll_page.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velto {

// The 48 px row of day headings over the columns, after the gutter's blank.
class DayHeadings : public QWidget {
public:
    explicit DayHeadings(QWidget* parent)
        : QWidget(parent) {
        setObjectName(QStringLiteral("timelineHeadings"));
        setFixedHeight(timeline::headerHeight);
    }

    void setDays(QDate firstDay, int count, double columnWidth) {
        first = firstDay;
        dayCount = count;
        span = columnWidth;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const VeltoTheme& theme = VeltoTheme::of(this);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(theme.colors.onSurface);
        for (int i = 0; i < dayCount; ++i) {
            // Uses the same sum as the body's columnLeft; if one changes without the other,
            // headings and columns drift apart.
            const QRectF cell(timeline::gutterWidth + span * i, 0, span, timeline::headerHeight);
            painter.drawText(cell, Qt::AlignCenter, dayHeading(first.addDays(i)));
        }
        painter.setPen(theme.line);
        painter.drawLine(0, height() - 1, width(), height() - 1);
    }

private:
    QDate first;
    int dayCount = 0;
    double span = timeline::minColumnWidth;
};

// The headings take content as their parent, so content must be declared before them. The widgets
// made here without a parent get one when they are put into a layout or scroll area below.
TimelineView::TimelineView(const VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , sideScroll(new QScrollArea(this))
    , bodyScroll(new QScrollArea)
    , content(new QWidget)
    , headings(new DayHeadings(content))
    , timelineBody(new TimelineBody(store)) {
    setObjectName(QStringLiteral("timelineView"));
    sideScroll->setObjectName(QStringLiteral("timelineSideScroll"));
    sideScroll->setFrameShape(QFrame::NoFrame);
    // An ever-present bar keeps the viewport's height the same whether or not the columns fit.
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sideScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content grow with the window; the minimum width set in arrange is what makes it
    // scroll sideways.
    sideScroll->setWidgetResizable(true);

    bodyScroll->setObjectName(QStringLiteral("timelineBodyScroll"));
    bodyScroll->setFrameShape(QFrame::NoFrame);
    bodyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bodyScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The day's last hours can be scrolled clear of what floats over the page: the body lies in a holder
    // whose bottom margin keeps that room, and which takes the body's size and the room.
    auto* bodyHolder = new QWidget;
    bodyHolder->setObjectName(QStringLiteral("timelineBodyHolder"));
    auto* holderColumn = new QVBoxLayout(bodyHolder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    // The inner scroll area does not resize its widget, so the holder has to follow the body's
    // fixed size by itself.
    holderColumn->setSizeConstraint(QLayout::SetFixedSize);
    holderColumn->addWidget(timelineBody);
    bodyScroll->setWidget(bodyHolder);
    keepEndClearOfFloats(*bodyScroll, *bodyHolder);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headings);
    column->addWidget(bodyScroll, 1);
    sideScroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sideScroll);
    // 07:00 at the top once the body can scroll that far; later the user's position stays.
    connect(bodyScroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
        // A maximum of 0 means there is nothing to scroll yet, and a position set now would be
        // clamped to 0 and lost.
        if (positioned || maximum <= 0)
            return;
        positioned = true;
        bodyScroll->verticalScrollBar()->setValue(timeline::firstScroll);
    });
}

// The lists are kept because each resize lays the same days out again, so the appointments must
// stay alive until the next call.
void TimelineView::setDays(QDate firstDay, std::vector<std::vector<const Appointment*>> byDay) {
    first = firstDay;
    days = std::move(byDay);
    arrange();
}

void TimelineView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void TimelineView::arrange() {
    // Counts at least one column, so an empty list does not divide by zero.
    const int count = std::max<int>(1, static_cast<int>(days.size()));
    const int scrollBar = bodyScroll->verticalScrollBar()->sizeHint().width();
    // Room for the vertical bar is taken off even while it is hidden, so its coming and going does
    // not change the column width.
    const int available = sideScroll->viewport()->width() - scrollBar;
    // With 700 pixels left after the gutter, seven days get 100 each, unless the minimum is
    // larger; then the columns outgrow the viewport.
    const double columnWidth = std::max<double>(
        timeline::minColumnWidth, static_cast<double>(available - timeline::gutterWidth) / count);
    // Laying out again can change the body's size and with it the scroll range, so the position is
    // saved here and put back at the end, clamped to the new range.
    const int scrolled = bodyScroll->verticalScrollBar()->value();
    timelineBody->setDays(first, days, columnWidth);
    headings->setDays(first, static_cast<int>(days.size()), columnWidth);
    content->setMinimumWidth(timelineBody->width() + scrollBar);
    bodyScroll->verticalScrollBar()->setValue(scrolled);
}

} // namespace velto
