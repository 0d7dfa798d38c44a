#include "widgets/labels/text_labels.h"

#include <QLabel>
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
    label->setObjectName(field->objectName() + QStringLiteral("Label"));
    label->setProperty("veltoRole", QStringLiteral("muted"));
    label->setBuddy(field);
    if (field->accessibleName().isEmpty())
        field->setAccessibleName(caption);
    column->addWidget(label);
    column->addWidget(field);
    return box;
}

} // namespace velto
