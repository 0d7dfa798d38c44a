/*
 * Answers platform requests in tests from fields the test sets, and appends each request to one
 * log that keeps their order. Printing, sharing, link and file requests answer at once. The two
 * keychain coroutines first pass through a shared step that may suspend them until a signal is
 * emitted, and work out their answer only after that.
 */
#include "support/recording_platform.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>

namespace velto::test {

void HeldKeychainAnswers::release() {
    emit released();
    // The queued resumptions are addressed to this object, so flushing its MetaCall events runs
    // them without an event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

// A request still held when the test ends gets its answer, so that no task is left waiting.
RecordingPlatform::~RecordingPlatform() {
    heldKeychain.release();
}

QCoro::Task<> RecordingPlatform::keychainRequest(const QString& kind, const QStringList& texts) {
    record(kind, texts);
    // The request is already logged here, so a test can see it while it waits.
    if (keychainRequestsToHold <= 0)
        co_return;
    // Counted down before suspending: with a count of 1 the first request waits and a second one
    // made meanwhile goes straight through.
    --keychainRequestsToHold;
    co_await qCoro(&heldKeychain, &HeldKeychainAnswers::released);
}

bool RecordingPlatform::record(const QString& kind, const QStringList& texts, const QByteArray& bytes) {
    requests.push_back({kind, texts, bytes});
    return answer;
}

PrintOutcome RecordingPlatform::printPdf(const QByteArray& pdf, const QString& jobName) {
    const bool carriedOut = record(QStringLiteral("printPdf"), {jobName}, pdf);
    // Queued outcomes take precedence over the logged answer: with {cancelled} queued and `answer`
    // true, the first print is cancelled and the second printed.
    if (printOutcomes.empty())
        return carriedOut ? PrintOutcome::printed : PrintOutcome::failed;
    const PrintOutcome outcome = printOutcomes.front();
    printOutcomes.pop_front();
    return outcome;
}

bool RecordingPlatform::sharePdf(const QByteArray& pdf, const QString& fileName) {
    return record(QStringLiteral("sharePdf"), {fileName}, pdf);
}

bool RecordingPlatform::shareText(const QString& text, const QString& subject) {
    return record(QStringLiteral("shareText"), {text, subject});
}

bool RecordingPlatform::shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                                  const QString& text, const QString& title) {
    return record(QStringLiteral("shareFile"), {fileName, mimeType, text, title}, bytes);
}

bool RecordingPlatform::openUrl(const QUrl& url) {
    openedUrls.push_back(url);
    // The link is in openedUrls by now but not in requests, so requests the callback makes are
    // logged ahead of this one, and a change it makes to `answer` still counts.
    if (whileOpening)
        whileOpening(url);
    return record(QStringLiteral("openUrl"), {url.toString()});
}

std::optional<PickedFile> RecordingPlatform::pickFile(const QString& title, const QStringList& nameFilters) {
    // The boolean result is dropped: `answer` has no say in what is picked.
    record(QStringLiteral("pickFile"), QStringList{title} + nameFilters);
    return fileToPick;
}

QCoro::Task<SecretRead> RecordingPlatform::readSecret(const QString& key) {
    // Built apart from the co_await: the compiler cannot keep an array temporary across it.
    const QStringList texts{key};
    co_await keychainRequest(QStringLiteral("readSecret"), texts);
    // Checked after the wait, so a test can change the keychain while the request is held.
    if (!keychainAvailable)
        co_return SecretRead{.available = false, .value = std::nullopt};
    const auto found = secrets.constFind(key);
    co_return SecretRead{.available = true,
                         .value = found == secrets.cend() ? std::nullopt : std::optional<QString>(*found)};
}

QCoro::Task<bool> RecordingPlatform::writeSecret(const QString& key, const QString& value) {
    const QStringList texts{key, value};
    co_await keychainRequest(QStringLiteral("writeSecret"), texts);
    // A refused write leaves any earlier value under the key in place.
    const bool stored = answer && keychainAvailable;
    if (stored)
        secrets.insert(key, value);
    co_return stored;
}

} // namespace velto::test
