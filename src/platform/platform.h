#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velto {

// A file the user picked: its name (without folders) and where it lies, for the application to read
// at its own pace (a large file is read away from the window's thread).
struct PickedFile {
    QString name;
    QString path;
};

// What a keychain read found. A keychain that cannot be reached (none installed, locked, refused)
// is told apart from a key that is simply not stored.
struct SecretRead {
    bool available = true;
    std::optional<QString> value; // nothing when the key is not stored or the keychain unavailable
};

// How a print request ended: a dialog the user closed without printing is cancelled, not failed.
enum class PrintOutcome { printed, cancelled, failed };

// Whether the desktop lets applications animate (it does unless the user asked for less motion), and
// who follows its changes. The host sets it; the screens read and follow it. Kept to this header, so
// that both sides of the library boundary share it without a compiled part.
class AnimationSetting {
public:
    bool enabled() const { return on; }

    // Calls `listener` with the new value after each change, for as long as `receiver` lives.
    void follow(QObject& receiver, std::function<void(bool)> listener) {
        followers.push_back({QPointer<QObject>(&receiver), std::move(listener)});
    }

    // Tells the followers only when the value changes.
    void set(bool enabled) {
        if (enabled == on)
            return;
        on = enabled;
        std::erase_if(followers, [](const Follower& follower) { return follower.receiver.isNull(); });
        // A listener may end other receivers: each is asked whether it still lives before it is told.
        const std::vector<Follower> told = followers;
        for (const Follower& follower : told) {
            if (!follower.receiver.isNull())
                follower.listener(enabled);
        }
    }

private:
    struct Follower {
        QPointer<QObject> receiver;
        std::function<void(bool)> listener;
    };

    bool on = true;
    std::vector<Follower> followers;
};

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
    // Asks the user for one file; nothing when the dialog was cancelled or the file is not readable.
    virtual std::optional<PickedFile> pickFile(const QString& title, const QStringList& nameFilters) = 0;
    // The secure key-value store.
    virtual QCoro::Task<SecretRead> readSecret(const QString& key) = 0;
    virtual QCoro::Task<bool> writeSecret(const QString& key, const QString& value) = 0;
    // The desktop's animation setting, which the platform keeps up to date.
    AnimationSetting& animations() { return animationSetting; }

private:
    AnimationSetting animationSetting;
};

} // namespace velto
