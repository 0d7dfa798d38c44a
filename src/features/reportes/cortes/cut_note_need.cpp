/*
 * Words the notes field and its warning line by whether the count differs. Nothing is connected
 * here, so the caller runs showNoteNeed() after each change of the notes or the difference.
 */
#include "features/reportes/cortes/cut_note_need.h"

#include "features/reportes/cortes/cut_labels.h"

#include <QLabel>
#include <QLineEdit>

namespace velto {

QLabel* noteNeededLine(QWidget* parent) {
    QLabel* line =
        cutLabel(QStringLiteral("Hay diferencia: escribe el motivo para cerrar con Y o Z."), 12, 400, parent);
    line->setProperty("veltoRole", QStringLiteral("error"));
    line->setWordWrap(true);
    return line;
}

void showNoteNeed(QLineEdit& notes, QLabel& needed, bool differs) {
    const QString field =
        differs ? QStringLiteral("Notas (obligatorias: hay diferencia)") : QStringLiteral("Notas (opcional)");
    if (notes.placeholderText() != field) {
        notes.setPlaceholderText(field);
        notes.setAccessibleName(field);
    }
    // Notes made of spaces alone do not count as a reason.
    needed.setVisible(differs && notes.text().trimmed().isEmpty());
}

} // namespace velto
