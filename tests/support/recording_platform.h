#pragma once

#include "platform/platform.h"

#include <QMap>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace velto::test {

// Keychain requests held unanswered, as a locked keyring holds them while it asks for its password.
class HeldKeychainAnswers : public QObject {
    Q_OBJECT

public:
    // Every held request gets its answer before this returns (the signal's awaiters resume queued).
    void release();

signals:
    void released();
};

// A Platform that does nothing but remember what it was asked and answer from what the test set.
class RecordingPlatform final : public Platform {
public:
    ~RecordingPlatform() override;

    struct Request {
        QString kind;      // "printPdf", "sharePdf", "shareText", "shareFile", "openUrl", "pickFile", ...
        QStringList texts; // the request's text arguments in order
        QByteArray bytes;  // the bytes handed over, if any
    };

    PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName) override;
    bool sharePdf(const QByteArray& pdf, const QString& fileName) override;
    bool shareText(const QString& text, const QString& subject) override;
    bool shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                   const QString& text, const QString& title) override;
    bool openUrl(const QUrl& url) override;
    std::optional<PickedFile> pickFile(const QString& title, const QStringList& nameFilters) override;
    QCoro::Task<SecretRead> readSecret(const QString& key) override;
    QCoro::Task<bool> writeSecret(const QString& key, const QString& value) override;

    std::vector<Request> requests;
    std::vector<QUrl> openedUrls; // each link handed to openUrl, as it was handed
    bool answer = true;           // what the boolean requests answer
    // Runs while a link is being opened, before the answer: what happens meanwhile on the screen.
    std::function<void(const QUrl&)> whileOpening;
    // What the next print requests answer, one each in order; once used up, printed when `answer`
    // holds, else failed.
    std::deque<PrintOutcome> printOutcomes;
    std::optional<PickedFile> fileToPick; // what pickFile answers
    QMap<QString, QString> secrets;       // the keychain's contents
    bool keychainAvailable = true;        // false: every keychain request fails
    // That many of the next keychain requests wait, recorded, until answerHeldKeychainRequests().
    int keychainRequestsToHold = 0;
    void answerHeldKeychainRequests() { heldKeychain.release(); }

private:
    bool record(const QString& kind, const QStringList& texts, const QByteArray& bytes = {});
    // Records a keychain request and holds it when the test asked so.
    QCoro::Task<> keychainRequest(const QString& kind, const QStringList& texts);

    HeldKeychainAnswers heldKeychain;
};

} // namespace velto::test
