/*
 * Wraps each page opened over the window in a PushedPage and stacks it in a PageNavigator. Pages
 * leave through their dismissed() signal, which push() connects to remove(): it takes the page off
 * the stack and, if the page still holds typed input, hides it in keptPages. dismiss() lets typed
 * input decide between keeping and finishing, while finish() drops the tracking first and then
 * deletes the page. pushKeeping() is the way back to a kept page. The free functions ending in
 * "Of" let content act on the PushedPage around it without knowing it.
 */
#include "widgets/page_navigator.h"

#include "widgets/icon_button.h"
#include "widgets/message_bar.h"
#include "widgets/page_header.h"
#include "widgets/typed_input.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace velto {

namespace {

// The nearest widget of type T above the widget; nullptr when none.
template <typename T> T* enclosing(const QWidget* widget) {
    // The search starts at the parent, so a widget is never found as its own enclosing page.
    for (QWidget* at = widget != nullptr ? widget->parentWidget() : nullptr; at != nullptr;
         at = at->parentWidget()) {
        if (auto* found = qobject_cast<T*>(at))
            return found;
    }
    return nullptr;
}

} // namespace

PushedPage::PushedPage(QWidget* page, const QString& title, QWidget* parent)
    : QWidget(parent)
    , page(page)
    , givenTitle(title)
    , heading(new QLabel(this)) {
    setProperty("veltoRole", QStringLiteral("page"));
    setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QFrame(this);
    bar->setProperty("veltoRole", QStringLiteral("titleBar"));
    auto* back = new IconButton(QStringLiteral("arrow_back"), QStringLiteral("Atrás"), bar);
    back->setObjectName(QStringLiteral("pageBack"));
    connect(back, &QToolButton::clicked, this, &PushedPage::dismiss);
    heading->setParent(bar);
    heading->setObjectName(QStringLiteral("pageTitle"));
    heading->setProperty("veltoRole", QStringLiteral("pageTitle"));
    barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 8, 16, 8);
    barRow->addWidget(back);
    barRow->addWidget(heading, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    page->setParent(this);
    layout->addWidget(page, 1);
    // joinBar() calls back into addBarAction(), so barRow must exist by now and the page's header
    // must already be built.
    if (auto* header = page->findChild<PageHeader*>())
        header->joinBar(*this);
    showTitle();
    page->installEventFilter(this);
}

bool PushedPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page && event->type() == QEvent::WindowTitleChange)
        showTitle();
    return QWidget::eventFilter(watched, event);
}

void PushedPage::showTitle() {
    heading->setText(page->windowTitle().isEmpty() ? givenTitle : page->windowTitle());
}

// Remembered as QPointers, since an action may be deleted before the page; takeNoMoreInput() skips
// those that are gone.
void PushedPage::addBarAction(QWidget* action) {
    barRow->addWidget(action);
    barActions.push_back(action);
}

void PushedPage::dismiss() {
    if (holdsTypedInput()) {
        // Read before the signal, because remove() takes the page out of sight and the focus moves
        // away with that.
        QWidget* focused = QApplication::focusWidget();
        leftFocus = isAncestorOf(focused) ? focused : nullptr;
        // The navigator keeps it.
        emit dismissed();
        return;
    }
    finish();
}

// Tracking starts once; a later call changes only the key. The key must stay the same while the
// page is kept, as remove() looks the page up by keptKey().
void PushedPage::keepTypedInput(const QString& keptUnder) {
    key = keptUnder;
    if (typed == nullptr)
        typed = new TypedInput(*page);
}

bool PushedPage::holdsTypedInput() const {
    return typed != nullptr && typed->holdsChanges();
}

void PushedPage::stopKeeping() {
    delete typed;
    typed = nullptr;
}

void PushedPage::settleTypedInput() {
    if (typed != nullptr)
        typed->settle();
    // Nothing is left unsaved to say so about.
    if (keptNotice != nullptr)
        keptNotice->hide();
}

void PushedPage::fillAsPage(const std::function<void()>& fill) {
    if (typed != nullptr)
        typed->fillAsPage(fill);
    else
        fill();
}

// A second call does nothing. Tracking ends before the signal, so remove() sees no typed input and
// does not keep a page that is about to be deleted. The deletion is deferred because the call can
// come from a button inside the page, such as the notice's "Descartar".
void PushedPage::finish() {
    if (finished)
        return;
    finished = true;
    stopKeeping();
    emit dismissed();
    deleteLater();
}

// The bar actions lie outside the page, so disabling the page does not reach them. The back button
// and Escape still work.
void PushedPage::takeNoMoreInput() {
    page->setEnabled(false);
    for (const QPointer<QWidget>& action : barActions) {
        if (action != nullptr)
            action->setEnabled(false);
    }
}

void PushedPage::drop(const QString& why) {
    if (finished)
        return;
    // Told through the parent: a kept page is hidden, and showMessage() ignores a screen that is
    // not visible.
    showMessage(parentWidget(), why);
    finish();
}

void PushedPage::showKeptNotice() {
    if (keptNotice == nullptr) {
        keptNotice = new QWidget(this);
        keptNotice->setObjectName(QStringLiteral("keptInputNotice"));
        auto* card = new QFrame(keptNotice);
        card->setProperty("veltoRole", QStringLiteral("card"));
        auto* text = new QLabel(QStringLiteral("Tienes cambios sin guardar."), card);
        text->setWordWrap(true);
        auto* discard = new QPushButton(QStringLiteral("Descartar"), card);
        discard->setObjectName(QStringLiteral("keptInputDiscard"));
        discard->setProperty("veltoRole", QStringLiteral("text"));
        // In a dialog, Enter could otherwise press this button and throw the input away.
        discard->setAutoDefault(false);
        connect(discard, &QPushButton::clicked, this, &PushedPage::finish);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(16, 4, 8, 4);
        row->addWidget(text, 1);
        row->addWidget(discard);
        auto* inset = new QVBoxLayout(keptNotice);
        inset->setContentsMargins(16, 0, 16, 4);
        inset->addWidget(card);
        // Under the title bar, over the page.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, keptNotice);
    }
    keptNotice->show();
}

PushedPage* PushedPage::of(const QWidget* widget) {
    return enclosing<PushedPage>(widget);
}

void dropPageOf(QWidget& content, const QString& why) {
    if (PushedPage* pushed = PushedPage::of(&content))
        pushed->drop(why);
    else
        showMessage(&content, why);
}

void finishPageOf(QWidget& content) {
    if (PushedPage* pushed = PushedPage::of(&content))
        pushed->finish();
}

void settleTypedInputOf(QWidget& content) {
    if (PushedPage* pushed = PushedPage::of(&content))
        pushed->settleTypedInput();
}

void fillAsPageOf(QWidget& content, const std::function<void()>& fill) {
    if (PushedPage* pushed = PushedPage::of(&content))
        pushed->fillAsPage(fill);
    else
        fill();
}

void PushedPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

PageNavigator::PageNavigator(QWidget* parent)
    : QWidget(parent)
    , stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("pageNavigator"));
}

// The base goes in at index 0, beneath the pushed pages. It is made current only when it is alone,
// so replacing it leaves an open page in sight.
void PageNavigator::setBase(QWidget* base) {
    if (baseView != nullptr) {
        stack->removeWidget(baseView);
        baseView->deleteLater();
    }
    baseView = base;
    stack->insertWidget(0, base);
    if (stack->count() == 1)
        stack->setCurrentIndex(0);
}

// The result is a QPointer because the page deletes itself once finished.
QPointer<PushedPage> PageNavigator::push(QWidget* page, const QString& title) {
    auto* pushed = new PushedPage(page, title, this);
    connect(pushed, &PushedPage::dismissed, this, [this, pushed] { remove(pushed); });
    stack->addWidget(pushed);
    stack->setCurrentWidget(pushed);
    pushed->setFocus();
    page->setFocus();
    return pushed;
}

QPointer<PushedPage> PageNavigator::pushKeeping(const QString& key,
                                                const std::function<QPointer<PushedPage>()>& pushNew) {
    // Taken out, not just looked up: a page is either on the stack or in keptPages, and here it
    // goes back on the stack.
    if (PushedPage* page = keptPages.take(key)) {
        stack->addWidget(page);
        stack->setCurrentWidget(page);
        page->showKeptNotice();
        // Back in the field the user left.
        (page->leftFocus != nullptr ? page->leftFocus.data() : page->content())->setFocus();
        return page;
    }
    const QPointer<PushedPage> pushed = pushNew();
    if (pushed != nullptr)
        pushed->keepTypedInput(key);
    return pushed;
}

int PageNavigator::depth() const {
    // A base and two pushed pages make a count of 3 and a depth of 2.
    return stack->count() - (baseView != nullptr ? 1 : 0);
}

PushedPage* PageNavigator::top() const {
    return depth() > 0 ? qobject_cast<PushedPage*>(stack->widget(stack->count() - 1)) : nullptr;
}

void PageNavigator::dismissAll() {
    // The loop ends because dismiss() reaches remove() before it returns, and remove() takes the
    // page off the stack even when it keeps it.
    while (PushedPage* page = top())
        page->dismiss();
}

void PageNavigator::forgetTypedInput() {
    // The map is emptied first, since finish() leads to remove(), which edits keptPages while this
    // loop runs.
    for (PushedPage* page : std::exchange(keptPages, {}))
        page->finish();
    for (int index = 0; index < stack->count(); ++index) {
        if (auto* page = qobject_cast<PushedPage*>(stack->widget(index)))
            page->stopKeeping();
    }
}

void PageNavigator::endSession() {
    forgetTypedInput();
    for (int index = 0; index < stack->count(); ++index) {
        if (auto* page = qobject_cast<PushedPage*>(stack->widget(index)))
            page->takeNoMoreInput();
    }
}

void PageNavigator::remove(PushedPage* page) {
    // A page that goes out of sight (kept, or dropped beneath another) leaves the focus where it is.
    const bool wasShown = stack->currentWidget() == page;
    stack->removeWidget(page);
    // A page finished while kept is still listed here; the entry must go before the page is
    // deleted.
    if (keptPages.value(page->keptKey()) == page)
        keptPages.remove(page->keptKey());
    if (page->holdsTypedInput()) {
        page->hide();
        // A page kept before under the same key gives way to the one left last.
        if (PushedPage* before = keptPages.take(page->keptKey()))
            before->finish();
        keptPages.insert(page->keptKey(), page);
    }
    if (!wasShown)
        return;
    // The last index is the newest page left, or else the base; with an empty stack it is -1 and
    // there is nothing to focus.
    stack->setCurrentIndex(stack->count() - 1);
    if (QWidget* shown = stack->currentWidget())
        shown->setFocus();
}

PageNavigator* PageNavigator::of(const QWidget* widget) {
    return enclosing<PageNavigator>(widget);
}

} // namespace velto
