/*
 * Joins a line edit, an option model and a completer popup, so that typing refills the options and
 * a pick passes on an id.
 */
#include "features/oportunidades/search_completer.h"

#include "widgets/completion_pick.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>

namespace velto {

void attachSearchCompleter(QLineEdit& field, QStandardItemModel& model,
                           std::function<void(const QString&)> refill,
                           std::function<void(const QString&)> pick) {
    auto* completer = new QCompleter(&model, &field);
    // The model holds only the matches already: the completer filters nothing itself.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(8);
    field.setCompleter(completer);
    QObject::connect(&field, &QLineEdit::textEdited, completer,
                     [&field, completer, refill](const QString& typed) {
                         // The model has to be refilled first, because the row count read next
                         // decides whether the popup opens or hides.
                         refill(typed);
                         if (completer->completionModel()->rowCount() > 0)
                             completer->complete();
                         else
                             completer->popup()->hide();
                     });
    onCompletionPicked(*completer, [&field, pick = std::move(pick)](const QModelIndex& index) {
        // The id is copied out before pick runs, so it no longer depends on the index or on what
        // pick does to the model.
        const QString id = index.data(searchIdRole).toString();
        // The completer writes the option's text into the field after this signal.
        QTimer::singleShot(0, &field, [&field] { field.clear(); });
        pick(id);
    });
}

} // namespace velto
