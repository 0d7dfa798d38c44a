/*
 * Tells the user's edits of a page from the page's own by comparing snapshots of its field values.
 * A filter on the whole application sees each input before its target does and works out whom to
 * credit with the changes that follow. When the author changes, handOver closes the period just
 * ended: the page's changes are folded into `untouched`, while the user's are left out, so they
 * remain as differences. holdsChanges then compares that baseline with the fields as they are now.
 */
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

constexpr const char* sectionToggleProperty = "veltoSectionToggle";

bool isSectionToggle(const QWidget& widget) {
    return widget.property(sectionToggleProperty).toBool();
}

// A line that is part of a choice or a number box: its owner tells what it holds.
bool ownedByBox(const QWidget& line) {
    const QWidget* owner = line.parentWidget();
    return qobject_cast<const QComboBox*>(owner) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(owner) != nullptr;
}

// Gives nullopt for a widget that holds no value of its own. authorOf relies on this too: the line
// inside a combo box yields nothing, so its search climbs on to the box itself.
std::optional<QVariant> valueOf(const QWidget& field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(&field))
        return ownedByBox(*line) ? std::nullopt : std::optional<QVariant>(line->text());
    if (const auto* lines = qobject_cast<const QPlainTextEdit*>(&field))
        return lines->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&field))
        return rich->toPlainText();
    if (const auto* box = qobject_cast<const QComboBox*>(&field))
        return box->currentText();
    if (const auto* number = qobject_cast<const QAbstractSpinBox*>(&field))
        return number->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&field)) {
        if (button->isCheckable() && !isSectionToggle(*button))
            return button->isChecked();
    }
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

// `untouched` with what the page itself changed from `from` to `to`, field by field.
QVariantList rebased(const QVariantList& untouched, const QVariantList& from, const QVariantList& to) {
    // Lists of different lengths cannot be matched field by field. The new list is taken whole
    // only if the user had changed nothing; otherwise the old baseline stays.
    if (from.size() != to.size() || untouched.size() != to.size())
        return untouched == from ? to : untouched;
    // With untouched [a, b], from [a, x] and to [c, x], the result is [c, b]: the page's c is
    // taken over, and the user's x still differs from b.
    QVariantList result = untouched;
    for (qsizetype index = 0; index < to.size(); ++index) {
        if (to.at(index) != from.at(index))
            result[index] = to.at(index);
    }
    return result;
}

} // namespace

QVariantList fieldValues(const QWidget& page) {
    QVariantList values;
    if (const std::optional<QVariant> value = valueOf(page))
        values.append(*value);
    for (const QWidget* field : page.findChildren<QWidget*>()) {
        // A dialog's fields are not the page's; what the page takes from them shows in its own.
        if (!page.isAncestorOf(field))
            continue;
        if (const std::optional<QVariant> value = valueOf(*field))
            values.append(*value);
    }
    return values;
}

void markSectionToggle(QAbstractButton& toggle) {
    toggle.setProperty(sectionToggleProperty, true);
}

TypedInput::TypedInput(QWidget& page)
    : QObject(&page)
    , page(page) {
    // The filter sits on the application because dialogs opened over the page are separate
    // windows, whose input a filter on the page would not see.
    qApp->installEventFilter(this);
}

bool TypedInput::holdsChanges() const {
    if (!untouched)
        return false;
    const QVariantList now = fieldValues(page);
    // While the page is the author, its changes since the last handover are not yet in
    // `untouched`, so they are folded in for this comparison without being stored.
    return (author == Author::page ? rebased(*untouched, handedOver, now) : *untouched) != now;
}

void TypedInput::settle() {
    untouched.reset();
    author = Author::page;
}

TypedInput::Author TypedInput::authorOf(const QWidget& target) const {
    // The first field or button the input went to decides, in the page or a dialog opened over it.
    const QWidget* acted = nullptr;
    // parentWidget() also leads from a dialog to the widget it was opened over, so the climb
    // reaches the page from there. Input that meets no field or button on its way, or never
    // reaches the page, counts as the page's.
    for (const QWidget* at = &target; at != nullptr; at = at->parentWidget()) {
        if (acted == nullptr && (qobject_cast<const QAbstractButton*>(at) != nullptr || valueOf(*at)))
            acted = at;
        if (at == &page)
            return acted != nullptr && !isSectionToggle(*acted) ? Author::user : Author::page;
    }
    return Author::page;
}

void TypedInput::fillAsPage(const std::function<void()>& fill) {
    const Author was = author;
    // This closes the user's period before the fill, so that the second handover credits to the
    // page only what the fill changed. If the page is already the author, the fill falls into its
    // open period and needs neither call.
    if (untouched && was == Author::user)
        handOver(Author::page);
    fill();
    // `untouched` is tested again because the fill may have called settle(), and handOver reads
    // through it.
    if (untouched && was == Author::user)
        handOver(Author::user);
}

// It may be called only while `untouched` is set. When the user's period ends the baseline stays
// as it is, which is what keeps their edits visible as changes.
void TypedInput::handOver(Author next) {
    const QVariantList now = fieldValues(page);
    if (author == Author::page)
        untouched = rebased(*untouched, handedOver, now);
    handedOver = now;
    author = next;
}

bool TypedInput::eventFilter(QObject* watched, QEvent* event) {
    if (isUserInput(*event) && watched->isWidgetType()) {
        const Author next = authorOf(*static_cast<const QWidget*>(watched));
        if (!untouched && next == Author::user) {
            // The filter runs before the target handles the event, so this snapshot does not yet
            // hold what the key or click is about to change.
            untouched = fieldValues(page);
            handedOver = *untouched;
            author = next;
        } else if (untouched && next != author) {
            handOver(next);
        }
    }
    // The event is only watched and goes on to its target.
    return QObject::eventFilter(watched, event);
}

} // namespace velto
