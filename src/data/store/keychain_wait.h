#pragma once

#include "platform/platform.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace velto {

// The store's keychain requests. A locked or busy keychain may leave a request without an answer for
// as long as it likes: once one has waited longer than the patience given, overdue() says so, and
// retry() asks every waiting request again. The first answer of any attempt counts; a later one is
// dropped.
class KeychainWait : public QObject {
    Q_OBJECT

public:
    KeychainWait(Platform& platform, std::chrono::milliseconds patience, QObject* parent = nullptr);

    QCoro::Task<SecretRead> read(const QString& key);
    QCoro::Task<bool> write(const QString& key, const QString& value);

    bool overdue() const { return late; }
    void retry();

signals:
    void overdueChanged(bool overdue);

private:
    template <typename Answer> QCoro::Task<Answer> firstAnswer(std::function<QCoro::Task<Answer>()> ask);
    void setOverdue(bool overdue);
    void startWaiting(quint64 request, std::function<void()> askAgain);
    void stopWaiting(quint64 request);

    Platform& platform;
    QTimer patienceTimer;
    // The requests without an answer yet, each with how to ask it again.
    std::map<quint64, std::function<void()>> waiting;
    quint64 lastRequest = 0;
    bool late = false;
};

} // namespace velto
