/*
 * Shows content over a dimmed window, as a bottom sheet or a centred dialog. open() shows it and
 * waits; dismiss() is where Escape, the dim, close() and a long drag all end, and it wakes the
 * waiter and deletes the sheet later. In between, place() is the one step that computes form, size
 * and position, run again when the window resizes, the content asks for another size or the handle
 * is dragged. Pages given to coverWith() hide the sheet until the last of them is gone.
 */
#include "widgets/sheets/adaptive_sheet.h"

#include "theme/velto_theme.h"
#include "widgets/dim/window_dim.h"
#include "widgets/page_navigator.h"
#include "widgets/settlement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoro/QCoroSignal>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int sheetCornerRadius = 28;
constexpr int handleAreaHeight = 24;
constexpr QSize handleBar(32, 4);

// True for Expanding and MinimumExpanding; Preferred and Ignored lack this flag, so such a content
// gets its hinted size.
bool expands(QSizePolicy::Policy policy) {
    return (policy & QSizePolicy::ExpandFlag) != 0;
}

} // namespace

// The bar at the top of the sheet form that drags it down to close or up to grow.
class AdaptiveSheet::DragHandle : public QWidget {
public:
    explicit DragHandle(AdaptiveSheet& owner)
        : QWidget(&owner)
        , owner(owner) {
        setObjectName(QStringLiteral("adaptiveSheetHandle"));
        setFixedHeight(handleAreaHeight);
        setCursor(Qt::OpenHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(VeltoTheme::of(this).colors.onSurfaceVariant, 0.4));
        QRectF bar(QPointF(0, 0), QSizeF(handleBar));
        bar.moveCenter(QRectF(rect()).center());
        painter.drawRoundedRect(bar, handleBar.height() / 2.0, handleBar.height() / 2.0);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        pressedAt = event->globalPosition().y();
        owner.heightAtDragStart = owner.height();
        setCursor(Qt::ClosedHandCursor);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        // The distance is measured on the screen because the handle moves along with the sheet; a
        // position within the handle would shift with each step.
        if (pressedAt)
            owner.dragBy(static_cast<int>(event->globalPosition().y() - *pressedAt));
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!pressedAt || event->button() != Qt::LeftButton)
            return;
        pressedAt.reset();
        setCursor(Qt::OpenHandCursor);
        owner.dragEnded();
    }

private:
    AdaptiveSheet& owner;
    std::optional<double> pressedAt;
};

AdaptiveSheet::AdaptiveSheet(QWidget& from, QWidget* content, AdaptiveSheetCaps caps)
    : QWidget(from.window())
    , window(from.window())
    , body(content)
    , caps(caps)
    , column(new QVBoxLayout(this))
    , handle(new DragHandle(*this)) {
    setObjectName(QStringLiteral("adaptiveSheet"));
    hide();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(handle);
    body->setParent(this);
    column->addWidget(body, 1);
    window->installEventFilter(this);
}

AdaptiveSheet::~AdaptiveSheet() {
    // Also covers a sheet deleted without dismiss(). The pointer is null when no dim was made or
    // it is already gone.
    if (dim != nullptr)
        dim->release();
}

QCoro::Task<> AdaptiveSheet::open() {
    // A sheet opens once: a second call completes at once without waiting.
    if (ended || opened)
        co_return;
    Settlement settlement;
    connect(this, &AdaptiveSheet::closed, &settlement, &Settlement::settled);
    // A sheet deleted without dismiss(), for instance along with its window, emits no closed();
    // destroyed() wakes the waiter then. Nothing after the wait may touch a member.
    connect(this, &QObject::destroyed, &settlement, &Settlement::settled);
    opened = true;
    focusedBefore = window != nullptr ? window->focusWidget() : nullptr;
    // When a page already covers the sheet, uncover() shows it later.
    if (coveringPages.empty())
        showOver();
    co_await qCoro(&settlement, &Settlement::settled);
}

void AdaptiveSheet::dismiss() {
    if (ended)
        return;
    // Set before anything else, so that a call arriving from the steps below returns at once.
    ended = true;
    hide();
    // The dim may be what was pressed: it goes once its event is over.
    if (dim != nullptr)
        dim->release();
    if (focusedBefore != nullptr)
        focusedBefore->setFocus();
    emit closed();
    // Deferred because the call may come from an event handler of the sheet or its handle, which
    // is still running.
    deleteLater();
}

void AdaptiveSheet::coverWith(PushedPage* page) {
    if (page == nullptr || ended)
        return;
    coveringPages.emplace_back(page);
    // The address serves for comparison alone and is never dereferenced, as the page may be half
    // destroyed when it is used. Both signals may come for one page; the second finds nothing left
    // to do.
    const QObject* const key = page;
    connect(page, &PushedPage::dismissed, this, [this, key] { uncover(key); });
    connect(page, &QObject::destroyed, this, [this, key] { uncover(key); });
    hide();
    if (dim != nullptr)
        dim->hide();
}

void AdaptiveSheet::uncover(const QObject* page) {
    // A page that is gone has left a null pointer behind.
    std::erase_if(coveringPages, [page](const QPointer<PushedPage>& covering) {
        return covering == nullptr || covering.data() == page;
    });
    if (coveringPages.empty() && opened && !ended && !isVisible())
        showOver();
}

void AdaptiveSheet::showOver() {
    if (window == nullptr)
        return;
    // The dim is made once and reused when the sheet comes back from under a page.
    if (dim == nullptr) {
        dim = WindowDim::over(*window);
        dim->setObjectName(QStringLiteral("adaptiveSheetDim"));
        connect(dim, &WindowDim::pressed, this, &AdaptiveSheet::dismiss);
    }
    dim->show();
    // The dim is raised before the sheet, or it would lie over the sheet and take its presses.
    dim->raise();
    place();
    show();
    raise();
    focusFirst();
}

AdaptiveSheet* AdaptiveSheet::of(const QWidget* widget) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        if (auto* sheet = qobject_cast<AdaptiveSheet*>(const_cast<QWidget*>(at)))
            return sheet;
    }
    return nullptr;
}

bool AdaptiveSheet::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The content has asked for another size.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        place();
    return handled;
}

bool AdaptiveSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window && event->type() == QEvent::Resize && isVisible())
        place();
    return QWidget::eventFilter(watched, event);
}

void AdaptiveSheet::keyPressEvent(QKeyEvent* event) {
    // Keys arrive here when the focused content has not accepted them, so a content that uses
    // Escape itself keeps it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AdaptiveSheet::closeEvent(QCloseEvent* event) {
    event->accept();
    dismiss();
}

void AdaptiveSheet::paintEvent(QPaintEvent*) {
    const VeltoTheme& theme = VeltoTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.line, 1));
    painter.setBrush(theme.card);
    // Half a pixel inwards, so that the 1 px outline falls on whole pixels and is not cut at the
    // edges.
    QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The sheet's lower corners lie on the window's edge: only the upper ones are rounded.
    if (sheet)
        card.adjust(0, 0, 0, sheetCornerRadius + 1);
    painter.drawRoundedRect(card, sheetCornerRadius, sheetCornerRadius);
}

QRect AdaptiveSheet::shownArea() const {
    return window != nullptr ? window->rect() : QRect();
}

int AdaptiveSheet::naturalHeight(int width) const {
    // Wrapped text gets taller as the width shrinks, so the height is asked for the width the
    // sheet will really have.
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                       : column->totalSizeHint().height();
}

void AdaptiveSheet::place() {
    const QRect area = shownArea();
    const bool asSheet = area.width() < sheetBelow;
    // A change of form drops the dragged height: a sheet widened into a dialog and narrowed again
    // starts at its natural height.
    if (asSheet != sheet) {
        sheet = asSheet;
        grownHeight.reset();
        update();
    }
    // Must come before the measuring below: a hidden handle takes no room in the column, a visible
    // one adds its 24 px.
    handle->setVisible(sheet);
    const QSizePolicy policy = body->sizePolicy();
    QRect shown;
    if (sheet) {
        const int width = std::min(caps.maxWidth, area.width());
        // On a 600 by 800 window with maxWidth 640 and a share of 0.9 the cap is 720. A natural
        // height of 300 gives a sheet 600 wide from y 500; dragged 40 down it starts at 540, still
        // 300 high.
        const int cap = static_cast<int>(area.height() * caps.sheetHeightShare);
        const int wanted =
            expands(policy.verticalPolicy()) ? cap : std::max(naturalHeight(width), grownHeight.value_or(0));
        const int height = std::min(wanted, cap);
        shown = QRect((area.width() - width) / 2, area.height() - height + draggedDown, width, height);
    } else {
        // On a 1000 by 800 window with insets of 40 and 24, maxWidth 560 and a share of 0.9, the
        // caps are min(560, 920) = 560 wide and min(720, 752) = 720 high.
        const int widthCap = std::min(caps.maxWidth, area.width() - 2 * caps.dialogInsetX);
        const int heightCap = std::min(static_cast<int>(area.height() * caps.dialogHeightShare),
                                       area.height() - 2 * caps.dialogInsetY);
        const int width = expands(policy.horizontalPolicy())
                              ? widthCap
                              : std::min(column->totalSizeHint().width(), widthCap);
        const int height =
            expands(policy.verticalPolicy()) ? heightCap : std::min(naturalHeight(width), heightCap);
        // Insets wider than a small window make the caps negative, hence the floor at zero.
        shown = QRect(0, 0, std::max(width, 0), std::max(height, 0));
        shown.moveCenter(area.center());
    }
    setGeometry(shown);
}

// Takes the whole distance since the press, not a step. Downwards the sheet moves without
// shrinking; upwards it grows from its height at the press: 300 and -50 give 350, which place()
// limits to the cap.
void AdaptiveSheet::dragBy(int downwards) {
    if (!sheet)
        return;
    if (downwards >= 0) {
        draggedDown = downwards;
    } else {
        draggedDown = 0;
        grownHeight = heightAtDragStart - downwards;
    }
    place();
}

void AdaptiveSheet::dragEnded() {
    // With a height of 300 a drag of 100 springs back and 101 closes.
    const bool farEnough = draggedDown > heightAtDragStart / 3;
    draggedDown = 0;
    if (farEnough) {
        dismiss();
        return;
    }
    place();
}

std::vector<QWidget*> AdaptiveSheet::focusables() const {
    std::vector<QWidget*> found;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // sheet and skips widgets outside it.
    for (QWidget* at = nextInFocusChain(); at != this; at = at->nextInFocusChain()) {
        if (isAncestorOf(at) && at->isVisibleTo(this) && at->isEnabled() &&
            (at->focusPolicy() & Qt::TabFocus))
            found.push_back(at);
    }
    return found;
}

void AdaptiveSheet::focusFirst() {
    const std::vector<QWidget*> candidates = focusables();
    if (candidates.empty())
        setFocus(Qt::PopupFocusReason);
    else
        candidates.front()->setFocus(Qt::TabFocusReason);
}

bool AdaptiveSheet::focusNextPrevChild(bool next) {
    // The focus stays within the sheet, as in a modal dialog.
    const std::vector<QWidget*> candidates = focusables();
    if (candidates.empty())
        return true;
    const auto current = std::find(candidates.begin(), candidates.end(), QApplication::focusWidget());
    const auto count = static_cast<std::ptrdiff_t>(candidates.size());
    std::ptrdiff_t index = current == candidates.end() ? (next ? -1 : count) : current - candidates.begin();
    // Wraps at both ends. With three candidates, forward from 2 gives 0 and backward from 0 gives
    // 2; with the focus elsewhere, -1 leads forward to the first and 3 backward to the last.
    index = ((next ? index + 1 : index - 1) % count + count) % count;
    candidates[static_cast<std::size_t>(index)]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace velto
