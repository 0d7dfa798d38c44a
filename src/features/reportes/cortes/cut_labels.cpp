/*
 * Makes labels of a given size and weight, and switches their style role later on.
 */
#include "features/reportes/cortes/cut_labels.h"

#include <QLabel>
#include <QStyle>

namespace velto {

QLabel* cutLabel(const QString& text, int pixelSize, int weight, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

void setLabelRole(QLabel& label, const QString& role) {
    if (label.property("veltoRole").toString() == role)
        return;
    label.setProperty("veltoRole", role);
    // Qt does not apply property-based style rules again when a property changes, so the label is
    // unpolished and polished by hand.
    label.style()->unpolish(&label);
    label.style()->polish(&label);
}

} // namespace velto
