/*
 * Shows short messages one at a time over the bottom of a host widget. post() queues a message,
 * showNext() takes the front one, places the bar and starts the timer, and the timer's end runs
 * hideCurrent(), which calls showNext() again until the queue is empty. The bar is in no layout of
 * the host, so an event filter on the host keeps its place and its stacking. showMessage() is the
 * way in for screens and chooses between the bar and the dialog they lie in.
 */
#include "widgets/message_bar.h"

#include "theme/velto_theme.h"
#include "widgets/floating_cover.h"
#include "widgets/responsive_dialog.h"

#include <QEvent>
#include <QHBoxLayout>

namespace velto {

namespace {
constexpr int barSideMargin = 16;
constexpr int barBottomMargin = 16;
constexpr int widestBar = 560;
} // namespace

MessageBar::MessageBar(QWidget& host)
    : QWidget(&host)
    , host(host)
    , label(new QLabel(this)) {
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_StyledBackground);
    label->setObjectName(QStringLiteral("messageBarText"));
    label->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(label);
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, &MessageBar::hideCurrent);
    host.installEventFilter(this);
    hide();
}

void MessageBar::post(const QString& text, std::chrono::milliseconds duration) {
    waiting.push_back({text, duration});
    if (!isVisible())
        showNext();
}

void MessageBar::hideCurrent() {
    // A message can be hidden before its time is up; its timeout must not fire afterwards.
    timer.stop();
    hide();
    label->clear();
    showNext();
}

QString MessageBar::currentText() const {
    return isVisible() ? label->text() : QString();
}

void MessageBar::showNext() {
    if (waiting.empty())
        return;
    const Message next = waiting.front();
    waiting.pop_front();
    const VeltoTheme& theme = VeltoTheme::of(&host);
    setStyleSheet(QStringLiteral("QWidget#messageBar { background: %1; border-radius: 12px; }"
                                 "QLabel#messageBarText { color: %2; }")
                      .arg(theme.colors.inverseSurface.name(), theme.colors.onInverseSurface.name()));
    label->setText(next.text);
    place();
    show();
    raise();
    timer.start(next.duration);
}

void MessageBar::place() {
    // A host 1000 wide gives a bar of 560 at x 220; one 400 wide gives 368 at x 16.
    const int width = std::min(widestBar, host.width() - 2 * barSideMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    const QRect bar((host.width() - width) / 2, host.height() - height - barBottomMargin, width, height);
    // A floating button under the bar stays in sight and within reach: the bar rises above it.
    const QWidget& window = *host.window();
    // floatingCover() is given the bar in window coordinates, hence mapTo(); its result is how far
    // the bar moves up.
    setGeometry(
        bar.translated(0, -floatingCover(window, QRect(host.mapTo(&window, bar.topLeft()), bar.size()))));
}

bool MessageBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &host && event->type() == QEvent::Resize && isVisible())
        place();
    // A child added later is stacked above its siblings and would cover the bar.
    if (watched == &host && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QWidget::eventFilter(watched, event);
}

MessageBar* MessageBar::of(const QWidget* widget) {
    // From a dialog the search goes on to the window of the dialog's parent, and so on upwards
    // until a bar turns up or no parent is left.
    for (const QWidget* window = widget != nullptr ? widget->window() : nullptr; window != nullptr;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        if (auto* bar = window->findChild<MessageBar*>())
            return bar;
    }
    return nullptr;
}

void showMessage(const QWidget* screen, const QString& text, std::chrono::milliseconds duration) {
    if (screen == nullptr || !screen->isVisible())
        return;
    // The window's bar lies under an open dialog: a dialog says it within itself.
    if (auto* dialog = qobject_cast<ResponsiveDialog*>(screen->window())) {
        dialog->showRefusal(text);
        return;
    }
    if (MessageBar* bar = MessageBar::of(screen))
        bar->post(text, duration);
}

} // namespace velto
