#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

class QWidget;

namespace velto {

// A permanent action that the user confirms by typing a fixed phrase.
struct TypedConfirmation {
    QString dialogName{}; // the dialog's objectName
    QString title{};
    QStringList lines{};  // shown above the phrase's reminder, one paragraph each
    QStringList listed{}; // what the action removes, listed under the lines, scrolled when long
    QString phrase{};
    QString confirmText{}; // the confirming button, enabled only while the phrase is typed
};

// Asks over `context`; true only when the confirming button closed the dialog. The field turns the
// letters typed into capitals and compares its trimmed text with the phrase, letter case included.
QCoro::Task<bool> confirmByTyping(QWidget& context, TypedConfirmation confirmation);

} // namespace velto
