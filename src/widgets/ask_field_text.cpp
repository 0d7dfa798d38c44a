/*
 * Suspends on a dialog built around the caller's field and turns its answer into the typed text or
 * nothing.
 */
#include "widgets/ask_field_text.h"

#include "widgets/responsive_dialog.h"

#include <QLineEdit>
#include <QPointer>

namespace velto {

QCoro::Task<std::optional<QString>> askFieldText(QWidget* parent, const QString& title,
                                                 const QString& objectName, QWidget* body, QLineEdit* field) {
    // Guarded because the dialog can be destroyed during the wait. The string references are read
    // only before it, as the caller's strings may not last that long.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(parent, title, body);
    dialog->setObjectName(objectName);
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    field->setFocus();
    const std::optional<int> answer = co_await dialog->ask();
    // Gone with its parent while it was open.
    if (dialog.isNull())
        co_return std::nullopt;
    // Copied before the dialog is given up, since the field lives in its body.
    const QString typed = field->text();
    dialog->deleteLater();
    // An empty answer also compares unequal, so it counts as a cancel.
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return typed;
}

} // namespace velto
