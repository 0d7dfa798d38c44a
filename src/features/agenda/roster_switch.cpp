/*
 * Builds one labelled on/off row for a dialog's form and returns the switch, whose state the
 * caller reads later.
 */
#include "features/agenda/roster_switch.h"

#include "widgets/toggle_switch.h"

#include <QBoxLayout>
#include <QLabel>

namespace velto {

ToggleSwitch* activeInAgendaSwitch(bool on, QBoxLayout& column, QWidget* parent) {
    const QString text = QStringLiteral("Activo en agenda");
    auto* toggle = new ToggleSwitch(parent);
    toggle->setObjectName(QStringLiteral("rosterActive"));
    toggle->setAccessibleName(text);
    toggle->setChecked(on);
    auto* label = new QLabel(text, parent);
    label->setBuddy(toggle);
    auto* row = new QHBoxLayout;
    // The label stretches, which pushes the switch to the row's far end.
    row->addWidget(label, 1);
    row->addWidget(toggle);
    column.addLayout(row);
    return toggle;
}

} // namespace velto
