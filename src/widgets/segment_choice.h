#pragma once

class QButtonGroup;

namespace velto {

// Checks the segment of that id in an exclusive group and draws it filled, the others plain.
void showChosenSegment(QButtonGroup& group, int chosenId);

} // namespace velto
