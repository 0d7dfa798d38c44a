#pragma once

class QBoxLayout;
class QString;
class QWidget;

namespace velto {

class ToggleSwitch;

// The switch "Activo en agenda" of the staff and place dialogs, with its text before it, in a row added
// to `column`.
ToggleSwitch* activeInAgendaSwitch(bool on, QBoxLayout& column, QWidget* parent);

} // namespace velto
