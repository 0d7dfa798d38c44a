/*
 * Asks which columns to show by running a dialog inside a coroutine. Each tick goes straight to a
 * ReportColumnChoice, which may refuse it, and the caller gets the edited set only after a
 * confirmed answer.
 */
#include "features/reportes/report_columns_dialog.h"

#include "widgets/responsive_dialog.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>

namespace velto {

QCoro::Task<std::optional<QSet<QString>>> askReportColumns(QWidget& screen, std::vector<ReportColumn> columns,
                                                           QSet<QString> hidden) {
    // Shared by the coroutine and the tick handlers, so it outlives whichever ends first.
    auto choice = std::make_shared<ReportColumnChoice>(std::move(columns), std::move(hidden));
    auto* body = new QWidget;
    body->setMinimumWidth(380 - 48);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(4);
    for (const ReportColumn& column : choice->columns()) {
        auto* box = new QCheckBox(column.label, body);
        box->setObjectName(QStringLiteral("reportColumn_") + column.key);
        box->setChecked(choice->isShown(column.key));
        box->setMinimumHeight(32);
        // The key is copied into the handler, since the loop variable is gone when the box is
        // toggled.
        QObject::connect(box, &QCheckBox::toggled, box, [box, choice, key = column.key](bool ticked) {
            const bool shown = choice->setShown(key, ticked);
            if (shown != ticked) {
                // Putting a refused tick back would emit toggled again; the blocker keeps the
                // handler from running a second time.
                const QSignalBlocker quiet(box);
                box->setChecked(shown);
            }
        });
        list->addWidget(box);
    }

    // A QPointer turns null when the dialog is destroyed, which the check after the wait relies
    // on.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(
        &screen, QStringLiteral("Columnas de la tabla"), body, QStringLiteral("tune"), true);
    dialog->setObjectName(QStringLiteral("reportColumnsDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Aplicar"), dialogConfirmed, true)
        ->setObjectName(QStringLiteral("reportColumnsApply"));
    const std::optional<int> answer = co_await dialog->ask();
    // Gone with its screen while it was open.
    if (dialog.isNull())
        co_return std::nullopt;
    dialog->deleteLater();
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return choice->hidden();
}

} // namespace velto
