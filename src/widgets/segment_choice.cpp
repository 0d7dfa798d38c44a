/*
 * Builds a row of checkable buttons in an exclusive group and marks one of them as chosen. The ids
 * given to segmentRow are the ones showChosenSegment looks for.
 */
#include "widgets/segment_choice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

namespace velto {

QWidget* segmentRow(QButtonGroup*& group, const QString& rowName, const std::vector<Segment>& segments,
                    QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(rowName);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The group is a child of the row, so the caller's pointer dangles once the row is deleted.
    group = new QButtonGroup(box);
    group->setExclusive(true);
    for (const Segment& segment : segments) {
        auto* button = new QPushButton(segment.text, box);
        button->setObjectName(segment.name.isEmpty() ? rowName + QString::number(segment.id) : segment.name);
        button->setCheckable(true);
        button->setAutoDefault(false);
        group->addButton(button, segment.id);
        row->addWidget(button, 1);
    }
    return box;
}

void showChosenSegment(QButtonGroup& group, int chosenId) {
    for (QAbstractButton* segment : group.buttons()) {
        const bool chosen = group.id(segment) == chosenId;
        // An exclusive group refuses to uncheck its checked button; the former one is unchecked
        // when the chosen one is checked. No click signal comes from this.
        segment->setChecked(chosen);
        const QString role = chosen ? QStringLiteral("filled") : QStringLiteral("text");
        // Polishing again costs a pass of the style sheet: only a segment whose look changes pays it.
        if (segment->property("veltoRole").toString() == role)
            continue;
        segment->setProperty("veltoRole", role);
        // A style sheet does not notice a changed property by itself; polishing again makes it
        // match its rules anew.
        segment->style()->unpolish(segment);
        segment->style()->polish(segment);
    }
}

} // namespace velto
