#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace velto {

// A file the user picked: its name (without folders) and its bytes.
struct PickedFile {
    QString name;
    QByteArray bytes;
};

// What a keychain read found. A keychain that cannot be reached (none installed, locked, refused)
// is told apart from a key that is simply not stored.
struct SecretRead {
    bool available = true;
    std::optional<QString> value; // nothing when the key is not stored or the keychain unavailable
};

// How a print request ended: a dialog the user closed without printing is cancelled, not failed.
enum class PrintOutcome { printed, cancelled, failed };

// The services the host program gives the application. Everything handed over is copied.
class Platform {
public:
    virtual ~Platform() = default;

    // The system print dialog for a PDF; the job carries the given name.
    virtual PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName) = 0;

    // The other requests answer whether they were carried out (false when cancelled or failed).
    // Hands a PDF to the user under a file name (save or send it on).
    virtual bool sharePdf(const QByteArray& pdf, const QString& fileName) = 0;
    virtual bool shareText(const QString& text, const QString& subject) = 0;
    // One file held in memory, offered with a text and a title for where the user sends it.
    virtual bool shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                           const QString& text, const QString& title) = 0;
    // Opens a WhatsApp, web, mail or phone link; false when the link was refused or could not be opened.
    virtual bool openUrl(const QUrl& url) = 0;
    // Asks the user for one file; nothing when the dialog was cancelled or the file unreadable.
    virtual std::optional<PickedFile> pickFile(const QString& title, const QStringList& nameFilters) = 0;
    // The secure key-value store.
    virtual QCoro::Task<SecretRead> readSecret(const QString& key) = 0;
    virtual QCoro::Task<bool> writeSecret(const QString& key, const QString& value) = 0;
};

} // namespace velto
