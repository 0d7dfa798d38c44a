#include "widgets/typed_input.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace velto {

namespace {

// A line that is part of a choice or a number box: its owner tells what it holds.
bool ownedByBox(const QWidget& line) {
    const QWidget* owner = line.parentWidget();
    return qobject_cast<const QComboBox*>(owner) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(owner) != nullptr;
}

std::optional<QVariant> valueOf(const QWidget& field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(&field)) {
        if (line->isReadOnly() || ownedByBox(*line))
            return std::nullopt;
        return line->text();
    }
    if (const auto* lines = qobject_cast<const QPlainTextEdit*>(&field))
        return lines->isReadOnly() ? std::nullopt : std::optional<QVariant>(lines->toPlainText());
    if (const auto* rich = qobject_cast<const QTextEdit*>(&field))
        return rich->isReadOnly() ? std::nullopt : std::optional<QVariant>(rich->toPlainText());
    if (const auto* box = qobject_cast<const QComboBox*>(&field))
        return box->currentText();
    if (const auto* number = qobject_cast<const QAbstractSpinBox*>(&field))
        return number->isReadOnly() ? std::nullopt : std::optional<QVariant>(number->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&field))
        return button->isCheckable() ? std::optional<QVariant>(button->isChecked()) : std::nullopt;
    return std::nullopt;
}

bool isUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

QVariantList fieldValues(const QWidget& page) {
    QVariantList values;
    if (const std::optional<QVariant> value = valueOf(page))
        values.append(*value);
    for (const QWidget* field : page.findChildren<QWidget*>()) {
        if (!field->isVisibleTo(&page) || !field->isEnabledTo(&page))
            continue;
        if (const std::optional<QVariant> value = valueOf(*field))
            values.append(*value);
    }
    return values;
}

TypedInput::TypedInput(QWidget& page)
    : QObject(&page)
    , page(page) {
    qApp->installEventFilter(this);
}

bool TypedInput::holdsChanges() const {
    return before && *before != fieldValues(page);
}

void TypedInput::settle() {
    if (before) {
        before.reset();
        qApp->installEventFilter(this);
    }
}

bool TypedInput::eventFilter(QObject* watched, QEvent* event) {
    if (!before && isUserInput(*event)) {
        const auto* target = qobject_cast<const QWidget*>(watched);
        if (target != nullptr && (target == &page || page.isAncestorOf(target))) {
            before = fieldValues(page);
            qApp->removeEventFilter(this);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velto
