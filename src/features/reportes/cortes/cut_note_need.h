#pragma once

class QLabel;
class QLineEdit;
class QWidget;

namespace velto {

// The line that asks for the reason of a difference, under a cut's notes.
QLabel* noteNeededLine(QWidget* parent);
// The notes are optional while the count matches what should be there; while it differs the field says
// they are needed and the line asks for them until a reason is typed: a cut Y or Z is not closed without.
void showNoteNeed(QLineEdit& notes, QLabel& needed, bool differs);

} // namespace velto
