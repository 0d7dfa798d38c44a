#pragma once

class QLabel;
class QString;
class QWidget;

namespace velto {

// A heading inside a page, set apart from what comes before it: "Datos fiscales del negocio".
QLabel* sectionTitle(const QString& text, QWidget* parent);
// A wrapped line of secondary text under a heading or a field.
QLabel* mutedNote(const QString& text, QWidget* parent);
// The field under its muted caption, in a box of its own. The caption is the field's buddy and is named
// after it with "Label" added; a field without an accessible name takes the caption's.
QWidget* captionedField(const QString& caption, QWidget* field, QWidget* parent);
// A wrapped line in the error colour, hidden until a refusal is written in it.
QLabel* refusalNote(const QString& name, QWidget* parent);
// Writes the refusal in the note and shows it, scrolled into view when its form scrolls.
void showRefusal(QLabel& note, const QString& text);

} // namespace velto
