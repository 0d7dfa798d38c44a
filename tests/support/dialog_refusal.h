#pragma once

#include "widgets/responsive_dialog.h"

#include <QLabel>

namespace velto::test {

// What the user reads in the dialog's note named `noteName`: its text when it shows whole and in sight
// (not cut, not scrolled or pushed out of any box around it), else what keeps it from being read:
// "hidden", "cut" or "out of sight".
inline QString shownNote(const QWidget& dialog, const QString& noteName) {
    const auto* note = dialog.findChild<QLabel*>(noteName);
    if (note == nullptr || !dialog.isVisible() || !note->isVisibleTo(&dialog))
        return QStringLiteral("hidden");
    if (note->wordWrap() ? note->height() < note->heightForWidth(note->width())
                         : note->width() < note->sizeHint().width())
        return QStringLiteral("cut");
    for (const QWidget* box = note->parentWidget(); box != nullptr; box = box->parentWidget()) {
        if (!box->rect().contains(QRect(note->mapTo(box, QPoint(0, 0)), note->size())))
            return QStringLiteral("out of sight");
        if (box == &dialog)
            break;
    }
    return note->text();
}

// The refusal a dialog shows within itself (ResponsiveDialog::showRefusal, showMessage from inside).
inline QString dialogRefusal(const ResponsiveDialog& dialog) {
    return shownNote(dialog, QStringLiteral("responsiveDialogRefusal"));
}

// What a dialog tells within itself after an action, "" when it tells nothing.
inline QString dialogMessage(const QWidget& dialog) {
    const QString shown = shownNote(dialog, QStringLiteral("responsiveDialogRefusal"));
    return shown == QStringLiteral("hidden") ? QString() : shown;
}

} // namespace velto::test
