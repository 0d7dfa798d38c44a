#pragma once

#include <QString>
#include <vector>

class QButtonGroup;
class QWidget;

namespace velto {

struct Segment {
    QString text;
    // What the segment stands for: its id in the group.
    int id = 0;
    // Its object name; the row's name followed by the id when empty.
    QString name = {};
};

// A row of exclusive segments sharing its width, in `group`, made here; none is chosen yet. A segment
// never takes Enter from the dialog it lies in.
QWidget* segmentRow(QButtonGroup*& group, const QString& rowName, const std::vector<Segment>& segments,
                    QWidget* parent);

// Checks the segment of that id in an exclusive group and draws it filled, the others plain.
void showChosenSegment(QButtonGroup& group, int chosenId);

} // namespace velto
