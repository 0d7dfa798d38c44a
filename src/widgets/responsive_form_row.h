#pragma once

#include <QWidget>

namespace velto {

class FormRowLayout;

// A row of form fields that stacks them, each at full width, when its parent gives it less than
// 440 px (whatever the window's width).
class ResponsiveFormRow : public QWidget {
    Q_OBJECT

public:
    // `crossAlignment` places the fields of a row: Qt::AlignVCenter (the default),
    // Qt::AlignTop or Qt::AlignBottom.
    explicit ResponsiveFormRow(Qt::Alignment crossAlignment = Qt::AlignVCenter, QWidget* parent = nullptr);

    // A field; with a stretch it shares the spare width of the row, stacked it keeps its own height.
    void addField(QWidget* field, int stretch = 0);
    // An empty gap of `width` between fields; stacked it is a 12 px gap.
    void addGap(int width);

private:
    FormRowLayout* row;
};

} // namespace velto
