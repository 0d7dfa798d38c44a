#include "widgets/page_navigator.h"

#include "widgets/icon_button.h"
#include "widgets/page_header.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velto {

namespace {

// The nearest widget of type T above the widget; nullptr when none.
template <typename T> T* enclosing(const QWidget* widget) {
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

void PushedPage::addBarAction(QWidget* action) {
    barRow->addWidget(action);
}

void PushedPage::dismiss() {
    emit dismissed();
    deleteLater();
}

PushedPage* PushedPage::of(const QWidget* widget) {
    return enclosing<PushedPage>(widget);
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

QPointer<PushedPage> PageNavigator::push(QWidget* page, const QString& title) {
    auto* pushed = new PushedPage(page, title, this);
    connect(pushed, &PushedPage::dismissed, this, [this, pushed] { remove(pushed); });
    stack->addWidget(pushed);
    stack->setCurrentWidget(pushed);
    pushed->setFocus();
    page->setFocus();
    return pushed;
}

int PageNavigator::depth() const {
    return stack->count() - (baseView != nullptr ? 1 : 0);
}

PushedPage* PageNavigator::top() const {
    return depth() > 0 ? qobject_cast<PushedPage*>(stack->widget(stack->count() - 1)) : nullptr;
}

void PageNavigator::dismissAll() {
    while (PushedPage* page = top())
        page->dismiss();
}

void PageNavigator::remove(PushedPage* page) {
    stack->removeWidget(page);
    stack->setCurrentIndex(stack->count() - 1);
    if (QWidget* shown = stack->currentWidget())
        shown->setFocus();
}

PageNavigator* PageNavigator::of(const QWidget* widget) {
    return enclosing<PageNavigator>(widget);
}

} // namespace velto
