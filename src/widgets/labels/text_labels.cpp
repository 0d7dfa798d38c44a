#include "widgets/labels/text_labels.h"

#include <QLabel>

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

} // namespace velto
