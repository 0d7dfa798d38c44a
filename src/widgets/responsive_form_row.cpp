/*
 * Wraps a FormRowLayout in a widget: fields and gaps are handed straight to that layout, whose
 * parent is this widget.
 */
#include "widgets/responsive_form_row.h"

#include "widgets/form_row_layout.h"

namespace velto {

ResponsiveFormRow::ResponsiveFormRow(Qt::Alignment crossAlignment, QWidget* parent)
    : QWidget(parent)
    , row(new FormRowLayout(crossAlignment, this)) {}

void ResponsiveFormRow::addField(QWidget* field, int stretch) {
    row->addField(field, stretch);
}

void ResponsiveFormRow::addGap(int width) {
    row->addGap(width);
}

} // namespace velto
