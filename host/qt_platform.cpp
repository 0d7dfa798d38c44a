/*
 * Answers the application's platform requests with Qt's dialogs, the clipboard, the desktop's link
 * handler and the system keychain. Printing, saving and picking hold the caller in a modal dialog
 * until the user answers, while the two secret calls are coroutines that suspend until their
 * keychain job ends. Sharing a PDF or a file means saving it, and both go through one helper.
 */
#include "qt_platform.h"

#include "portal_animations.h"
#include "print_job.h"

#include <QApplication>
#include <QClipboard>
#include <QCoro/QCoroSignal>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>
#include <qt6keychain/keychain.h>

namespace velto {

namespace {

// Secrets are stored and looked up under this name; with another one, those already saved would no
// longer be found.
const QString keychainService = QStringLiteral("Velto");

// Lets the user choose where the bytes go, then writes them atomically.
bool saveWithDialog(const QByteArray& bytes, const QString& fileName, const QString& filter,
                    const QString& caption = QStringLiteral("Guardar")) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString target = QFileDialog::getSaveFileName(QApplication::activeWindow(), caption,
                                                        QDir(folder).filePath(fileName), filter);
    if (target.isEmpty())
        return false;
    // The bytes go to a temporary file that replaces the target only in commit(), so returning
    // early on a short write keeps an earlier file of that name.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

} // namespace

QtPlatform::QtPlatform()
    : portal(std::make_unique<PortalAnimations>(animations(), QDBusConnection::sessionBus())) {}

// Defined here because the header only declares PortalAnimations, and the unique_ptr needs the
// complete type to delete it.
QtPlatform::~QtPlatform() = default;

PrintOutcome QtPlatform::printPdf(const QByteArray& pdf, const QString& jobName) {
    QPrinter printer;
    printer.setDocName(jobName);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::cancelled;
    // The printer only carries the dialog's choice; nothing is painted on it. The spooler process
    // belongs to qApp because it goes on after this call returns, so for a real printer "printed"
    // means that the spooler started.
    return deliverPdf(pdf, printTargetOf(printer), jobName, QStringLiteral("lp"), qApp);
}

bool QtPlatform::sharePdf(const QByteArray& pdf, const QString& fileName) {
    return saveWithDialog(pdf, fileName, QStringLiteral("PDF (*.pdf)"));
}

bool QtPlatform::shareText(const QString& text, const QString& subject) {
    Q_UNUSED(subject);
    QApplication::clipboard()->setText(text);
    return true;
}

bool QtPlatform::shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                           const QString& text, const QString& title) {
    // A save dialog has no place for a message: the title names the dialog and the text is left out.
    Q_UNUSED(mimeType);
    Q_UNUSED(text);
    // Only the last suffix counts: "report.csv" gives "*.csv", "backup.tar.gz" gives "*.gz", and a
    // name without a dot gives no filter.
    const QString suffix = QFileInfo(fileName).suffix();
    const QString filter = suffix.isEmpty() ? QString() : QStringLiteral("*.%1").arg(suffix);
    return saveWithDialog(bytes, fileName, filter, title.isEmpty() ? QStringLiteral("Guardar") : title);
}

bool QtPlatform::isOpenableUrl(const QUrl& url) {
    static const QStringList schemes{QStringLiteral("https"), QStringLiteral("http"),
                                     QStringLiteral("mailto"), QStringLiteral("tel")};
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

bool QtPlatform::openUrl(const QUrl& url) {
    return isOpenableUrl(url) && QDesktopServices::openUrl(url);
}

std::optional<PickedFile> QtPlatform::pickFile(const QString& title, const QStringList& nameFilters) {
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(),
                                                      nameFilters.join(QStringLiteral(";;")));
    const QFileInfo file(path);
    // A cancelled dialog gives an empty path; a file that cannot be read gets the same answer.
    if (path.isEmpty() || !file.isReadable())
        return std::nullopt;
    return PickedFile{file.fileName(), file.absoluteFilePath()};
}

QCoro::Task<SecretRead> QtPlatform::readSecret(const QString& key) {
    QKeychain::ReadPasswordJob job(keychainService);
    // The job lives in the coroutine's frame, which destroys it; with auto-delete on, it would be
    // deleted a second time.
    job.setAutoDelete(false);
    job.setKey(key);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    switch (job.error()) {
    case QKeychain::NoError:
        co_return SecretRead{.available = true, .value = job.textData()};
    case QKeychain::EntryNotFound:
        // The keychain answered and holds nothing for this key, which callers can tell from the
        // default case, where it gave no usable answer.
        co_return SecretRead{.available = true, .value = std::nullopt};
    default:
        co_return SecretRead{.available = false, .value = std::nullopt};
    }
}

QCoro::Task<bool> QtPlatform::writeSecret(const QString& key, const QString& value) {
    QKeychain::WritePasswordJob job(keychainService);
    job.setAutoDelete(false);
    job.setKey(key);
    job.setTextData(value);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    co_return job.error() == QKeychain::NoError;
}

} // namespace velto
