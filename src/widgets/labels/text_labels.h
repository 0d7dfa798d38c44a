#pragma once

class QLabel;
class QString;
class QWidget;

namespace velto {

// A heading inside a page, set apart from what comes before it: "Datos fiscales del negocio".
QLabel* sectionTitle(const QString& text, QWidget* parent);
// A wrapped line of secondary text under a heading or a field.
QLabel* mutedNote(const QString& text, QWidget* parent);

} // namespace velto
