/*
 * Waits for a backup to be read in the background and shows progress only if that takes a while.
 * The future holds the outcome, a watcher turns its progress into signals, and the dialog merely
 * displays them. Whether there is a result is judged from the future and the screen, never from
 * the dialog's answer.
 */
#include "features/config/backup_reading_dialog.h"

#include "data/backup/backup_file_reader.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QCoro/QCoroSignal>
#include <QFutureWatcher>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <chrono>

namespace velto {

namespace {

// A file read within this shows no progress at all, rather than a dialog that flashes.
constexpr std::chrono::milliseconds progressShownAfter{300};
constexpr int readingDialogWidth = 380;

// The reading is already under way, so signals sent before the dialog existed are lost to it.
// Text, range and value are therefore copied from the watcher first, and the connections keep them
// current from there.
ResponsiveDialog* readingDialog(QWidget& screen, const QFutureWatcher<quarnel::Map>& watcher) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The reading may not have told its first step yet: it starts by reading.
    const QString told = watcher.progressText();
    auto* doing = new QLabel(told.isEmpty() ? QStringLiteral("Leyendo el respaldo…") : told, body);
    doing->setObjectName(QStringLiteral("backupReadingText"));
    column->addWidget(doing);
    auto* bar = new QProgressBar(body);
    bar->setObjectName(QStringLiteral("backupReadingProgress"));
    bar->setTextVisible(false);
    bar->setRange(watcher.progressMinimum(), watcher.progressMaximum());
    bar->setValue(watcher.progressValue());
    column->addWidget(bar);
    reserveDialogWidth(*column, readingDialogWidth);

    auto* dialog =
        new ResponsiveDialog(&screen, QStringLiteral("Importar respaldo"), body, QStringLiteral("download"));
    dialog->setObjectName(QStringLiteral("backupReadingDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    QObject::connect(&watcher, &QFutureWatcherBase::progressRangeChanged, bar, &QProgressBar::setRange);
    QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged, bar, &QProgressBar::setValue);
    QObject::connect(&watcher, &QFutureWatcherBase::progressTextChanged, doing, &QLabel::setText);
    // A finished reading closes the dialog by rejecting it, which is why the caller looks at the
    // future to tell success from a cancel.
    QObject::connect(&watcher, &QFutureWatcherBase::finished, dialog, &QDialog::reject);
    return dialog;
}

} // namespace

QCoro::Task<std::optional<quarnel::Map>> readBackupShowingProgress(QWidget& screen, QString path) {
    // The path is taken by value because the coroutine can outlast its caller's string; the screen
    // is only a reference, so it is watched here.
    const QPointer<QWidget> shown(&screen);
    QFuture<quarnel::Map> reading = readBackupFile(path);
    QFutureWatcher<quarnel::Map> watcher;
    watcher.setFuture(reading);
    // Resumes at the finished signal or after 300 ms, whichever comes first. The state of the
    // future is then asked again instead of using the wait's own result.
    if (!reading.isFinished())
        co_await qCoro(&watcher, &QFutureWatcherBase::finished, progressShownAfter);
    if (!reading.isFinished() && stillShown(shown)) {
        // The dialog has the screen as parent and can be destroyed with it during the wait, hence
        // the guarded pointer and the null test before deleteLater.
        const QPointer<ResponsiveDialog> dialog = readingDialog(screen, watcher);
        co_await dialog->ask();
        if (dialog != nullptr)
            dialog->deleteLater();
    }
    // Cancelled, closed, or the screen went away: the reading stops where it is.
    if (!reading.isFinished() || !stillShown(shown)) {
        reading.cancel();
        co_return std::nullopt;
    }
    // The reading is finished here, so result does not block; if the reading raised an exception,
    // it is raised again at this point for the caller.
    co_return reading.result();
}

} // namespace velto
