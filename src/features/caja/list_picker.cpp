/*
 * Asks the user to pick one entry from a list in a dialog and returns its position. The handlers
 * write the answer into a local of the coroutine, which is read once the dialog has closed.
 */
#include "features/caja/list_picker.h"

#include "widgets/responsive_dialog.h"

#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

// The texts are taken by value so that they live in the coroutine and do not depend on the
// caller's strings during the wait.
QCoro::Task<std::optional<int>> pickFromList(QWidget* parent, QString title, QStringList entries,
                                             QString objectName) {
    auto* body = new QWidget;
    body->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* list = new QListWidget(body);
    list->setObjectName(QStringLiteral("pickerList"));
    list->setFrameShape(QFrame::NoFrame);
    list->addItems(entries);
    // Enter works at once on the first entry; with no entries this selects nothing.
    list->setCurrentRow(0);
    layout->addWidget(list);

    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(parent, title, body, std::nullopt, false);
    dialog->setObjectName(objectName);
    std::optional<int> chosen;
    const auto choose = [&chosen, dialog](const QListWidgetItem* item) {
        // A click may also activate the entry: the first answer stands.
        if (chosen)
            return;
        // The list is not sorted, so the row equals the position in `entries`.
        chosen = item->listWidget()->row(item);
        dialog->accept();
    };
    QObject::connect(list, &QListWidget::itemClicked, dialog.data(), choose);
    QObject::connect(list, &QListWidget::itemActivated, dialog.data(), choose);
    list->setFocus();

    co_await dialog->ask();
    if (dialog != nullptr)
        dialog->deleteLater();
    // Still empty when the dialog was dismissed or destroyed with its parent.
    co_return chosen;
}

} // namespace velto
