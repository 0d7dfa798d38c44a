/*
 * Builds the small text widgets that forms are made of and tags each label with a veltoRole
 * property that tells its kind. What the builders make belongs to the parent passed in. A refusal
 * note takes two steps: refusalNote makes it hidden, and showRefusal fills and reveals it later.
 */
#include "widgets/labels/text_labels.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("veltoRole", QStringLiteral("sectionTitle"));
    label->setContentsMargins(0, 12, 0, 0);
    return label;
}

QLabel* mutedNote(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    label->setWordWrap(true);
    return label;
}

QWidget* captionedField(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption, box);
    // The field's name is read here, so it must be set before the call: a field named "email" gets
    // a caption named "emailLabel".
    label->setObjectName(field->objectName() + QStringLiteral("Label"));
    label->setProperty("veltoRole", QStringLiteral("muted"));
    label->setBuddy(field);
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(caption);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

QLabel* refusalNote(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("veltoRole", QStringLiteral("error"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

void showRefusal(QLabel& note, const QString& text) {
    note.setText(text);
    note.show();
    // The fields around it may have scrolled it out of sight.
    for (QWidget* outer = note.parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(outer)) {
            // show() only posts the new layout; unless it runs here, the scroll would aim at the
            // note's old place.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            scroll->ensureWidgetVisible(&note);
            break;
        }
    }
}

} // namespace velto
