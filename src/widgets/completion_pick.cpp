/*
 * Forwards valid picks to a callback that the connection itself keeps alive.
 */
#include "widgets/completion_pick.h"

#include <QCompleter>

namespace velto {

void onCompletionPicked(QCompleter& completer, std::function<void(const QModelIndex&)> picked) {
    // The signal exists for text and for an index, so the overload must be named.
    QObject::connect(&completer, qOverload<const QModelIndex&>(&QCompleter::activated), &completer,
                     [picked = std::move(picked)](const QModelIndex& index) {
                         if (index.isValid())
                             picked(index);
                     });
}

} // namespace velto
