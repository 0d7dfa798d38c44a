/*
 * Turns a plain Enter on a focused button into a click and swallows the key. Whatever fails one of
 * the checks returns false and goes on to its receiver untouched.
 */
#include "widgets/button_enter_key.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace velto {

namespace {

bool isEnter(const QKeyEvent& key) {
    // The Enter of the number pad carries KeypadModifier, so that bit is masked out; Ctrl+Enter
    // keeps a bit and fails. Repeats are refused so that holding the key clicks once.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !key.isAutoRepeat() &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A button that takes Enter by itself: a dialog's default, or one that becomes it when focused.
bool answersEnterItself(const QAbstractButton& button) {
    const auto* push = qobject_cast<const QPushButton*>(&button);
    return push != nullptr && (push->autoDefault() || push->isDefault());
}

} // namespace

bool ButtonEnterKey::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !isEnter(*static_cast<const QKeyEvent*>(event)))
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    // A key its receiver ignores travels up to the parents, so without the focus test a button
    // could answer for a child.
    if (button == nullptr || !button->hasFocus() || !button->isEnabled() || answersEnterItself(*button))
        return false;
    // Check boxes and radio buttons are abstract buttons too, and Enter is left alone on them.
    if (qobject_cast<QPushButton*>(button) == nullptr && qobject_cast<QToolButton*>(button) == nullptr)
        return false;
    button->click();
    return true;
}

} // namespace velto
