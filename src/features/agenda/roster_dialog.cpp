/*
 * Runs a name dialog as a coroutine, from showing it to the trimmed answer.
 */
#include "features/agenda/roster_dialog.h"

#include "widgets/responsive_dialog.h"

#include <QLineEdit>
#include <QPointer>

namespace velto {

QCoro::Task<std::optional<QString>> askRosterName(QWidget& context, const QString& title,
                                                  const QString& objectName, QWidget* body, QLineEdit& name) {
    // The dialog can be destroyed during the wait; the guarded pointer then turns null, and `name`
    // is not read.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(&context, title, body);
    dialog->setObjectName(objectName);
    dialog->addAction(QStringLiteral("Cerrar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    // ask() has already started here, as a QCoro task runs at once up to its first wait.
    name.setFocus();
    const std::optional<int> answer = co_await asking;
    if (dialog == nullptr)
        co_return std::nullopt;
    const QString trimmedName = name.text().trimmed();
    dialog->deleteLater();
    if (answer != dialogConfirmed || trimmedName.isEmpty())
        co_return std::nullopt;
    co_return trimmedName;
}

} // namespace velto
