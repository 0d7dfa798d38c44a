#include "widgets/switched_pages.h"

#include "widgets/segment_choice.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velto {

namespace {

// A segment grows no wider than this, so that a few segments do not stretch across a wide window.
constexpr int widestSegment = 170;

} // namespace

SwitchedPages::SwitchedPages(const QString& name, QWidget* parent)
    : QWidget(parent)
    , name(name)
    , bar(new QScrollArea(this))
    , stack(new QStackedWidget(this)) {
    setObjectName(name);
    bar->setObjectName(name + QStringLiteral("Switch"));
    bar->setFrameShape(QFrame::NoFrame);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setWidgetResizable(true);
    bar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(stack, 1);
    connect(stack, &QStackedWidget::currentChanged, this, [this](int index) {
        if (group != nullptr)
            showChosenSegment(*group, index);
        emit currentChanged(index);
    });
    rebuildSwitch();
}

void SwitchedPages::addPage(QWidget* page, const QString& title) {
    titles.append(title);
    stack->addWidget(page);
    rebuildSwitch();
}

void SwitchedPages::clear() {
    while (stack->count() > 0) {
        QWidget* page = stack->widget(0);
        stack->removeWidget(page);
        page->deleteLater();
    }
    titles.clear();
    rebuildSwitch();
}

void SwitchedPages::setSwitchMargins(const QMargins& margins) {
    switchMargins = margins;
    rebuildSwitch();
}

int SwitchedPages::count() const {
    return stack->count();
}

QWidget* SwitchedPages::page(int index) const {
    return stack->widget(index);
}

int SwitchedPages::currentIndex() const {
    return stack->currentIndex();
}

QWidget* SwitchedPages::currentPage() const {
    return stack->currentWidget();
}

void SwitchedPages::setCurrentIndex(int index) {
    stack->setCurrentIndex(index);
}

void SwitchedPages::rebuildSwitch() {
    std::vector<Segment> segments;
    for (int index = 0; index < titles.size(); ++index)
        segments.push_back({titles.at(index), index});
    QWidget* row = segmentRow(group, name + QStringLiteral("Segment"), segments, bar);
    row->layout()->setContentsMargins(switchMargins);
    row->setMaximumWidth(widestSegment * static_cast<int>(segments.size()) + switchMargins.left() +
                         switchMargins.right());
    connect(group, &QButtonGroup::idClicked, stack, &QStackedWidget::setCurrentIndex);
    showChosenSegment(*group, stack->currentIndex());
    delete bar->takeWidget();
    bar->setWidget(row);
    bar->setVisible(!titles.isEmpty());
    // The style sheet gives the chosen segment its taller look only once the row is polished, and again
    // when another is chosen: the bar follows the row's size as it settles.
    row->installEventFilter(this);
    fitBarToRow();
}

bool SwitchedPages::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bar->widget() && event->type() == QEvent::LayoutRequest)
        fitBarToRow();
    return QWidget::eventFilter(watched, event);
}

// The row and, when it scrolls, its scroll bar below it.
void SwitchedPages::fitBarToRow() {
    bar->setFixedHeight(bar->widget()->sizeHint().height() + bar->horizontalScrollBar()->sizeHint().height());
}

} // namespace velto
