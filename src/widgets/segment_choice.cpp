#include "widgets/segment_choice.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QStyle>

namespace velto {

void showChosenSegment(QButtonGroup& group, int chosenId) {
    for (QAbstractButton* segment : group.buttons()) {
        const bool chosen = group.id(segment) == chosenId;
        segment->setChecked(chosen);
        segment->setProperty("veltoRole", chosen ? QStringLiteral("filled") : QStringLiteral("text"));
        segment->style()->unpolish(segment);
        segment->style()->polish(segment);
    }
}

} // namespace velto
