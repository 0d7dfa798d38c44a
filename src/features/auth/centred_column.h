#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

namespace velto {

// One column centred in the space it is given, at most `maximumWidth` wide with 24 px free around
// it, scrolling when the space is too short.
struct CentredColumn {
    QScrollArea* area;
    QVBoxLayout* column;
};

CentredColumn makeCentredColumn(QWidget& parent, int maximumWidth);

// A wrapping label centred in the column.
QLabel* centredLabel(const QString& name, QWidget* parent);

} // namespace velto
