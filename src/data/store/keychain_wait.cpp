#include "data/store/keychain_wait.h"

#include <coroutine>
#include <optional>
#include <utility>

namespace velto {

namespace {

// What the attempts of one request share: the first answer, and the request waiting for it.
template <typename Answer> struct PendingAnswer {
    std::optional<Answer> answer;
    std::coroutine_handle<> waiter;
};

// Suspends the request until an attempt brings its answer. It holds no share of the answer: this
// compiler may destroy a co_await's temporary twice, and the request keeps the answer alive anyway.
template <typename Answer> struct AnswerArrival {
    PendingAnswer<Answer>* pending;
    bool await_ready() const noexcept { return pending->answer.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { pending->waiter = waiter; }
    void await_resume() const noexcept {}
};

// One attempt: its answer is kept only when no other attempt of the request answered first. The wait
// may be gone by then (the store closed): the request is then not resumed. The attempt keeps its own
// copy of how to ask, since the keychain's request refers to the key it holds and may outlive the wait.
template <typename Answer>
QCoro::Task<> keepFirstAnswer(std::function<QCoro::Task<Answer>()> ask,
                              std::shared_ptr<PendingAnswer<Answer>> pending, QPointer<KeychainWait> wait) {
    Answer got = co_await ask();
    if (pending->answer.has_value())
        co_return;
    pending->answer = std::move(got);
    if (!wait.isNull() && pending->waiter)
        std::exchange(pending->waiter, {}).resume();
}

} // namespace

KeychainWait::KeychainWait(Platform& platform, std::chrono::milliseconds patience, QObject* parent)
    : QObject(parent)
    , platform(platform) {
    patienceTimer.setSingleShot(true);
    patienceTimer.setInterval(patience);
    connect(&patienceTimer, &QTimer::timeout, this, [this] { setOverdue(true); });
}

QCoro::Task<SecretRead> KeychainWait::read(const QString& key) {
    return firstAnswer<SecretRead>([this, key] { return platform.readSecret(key); });
}

QCoro::Task<bool> KeychainWait::write(const QString& key, const QString& value) {
    return firstAnswer<bool>([this, key, value] { return platform.writeSecret(key, value); });
}

template <typename Answer>
QCoro::Task<Answer> KeychainWait::firstAnswer(std::function<QCoro::Task<Answer>()> ask) {
    const auto pending = std::make_shared<PendingAnswer<Answer>>();
    const QPointer<KeychainWait> wait(this);
    const auto attempt = [ask, pending, wait] { keepFirstAnswer<Answer>(ask, pending, wait); };
    // A keychain that answers at once is not waited for.
    attempt();
    if (!pending->answer.has_value()) {
        const quint64 request = ++lastRequest;
        startWaiting(request, attempt);
        co_await AnswerArrival<Answer>{pending.get()};
        stopWaiting(request);
    }
    co_return std::move(*pending->answer);
}

void KeychainWait::retry() {
    setOverdue(false);
    if (waiting.empty())
        return;
    patienceTimer.start();
    // Each attempt may answer at once and end its request's wait: ask from a copy.
    const auto asked = waiting;
    for (const auto& [request, askAgain] : asked)
        askAgain();
}

void KeychainWait::startWaiting(quint64 request, std::function<void()> askAgain) {
    if (waiting.empty())
        patienceTimer.start();
    waiting.emplace(request, std::move(askAgain));
}

void KeychainWait::stopWaiting(quint64 request) {
    waiting.erase(request);
    if (!waiting.empty())
        return;
    patienceTimer.stop();
    setOverdue(false);
}

void KeychainWait::setOverdue(bool overdue) {
    if (overdue == late)
        return;
    late = overdue;
    emit overdueChanged(late);
}

} // namespace velto
