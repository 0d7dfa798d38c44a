#pragma once

#include "data/cloud/cloud_http.h"
#include "support/cloud_stand_in.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <exception>

namespace velto::test {

// The device token the API tests sign their calls with.
inline const QString deviceToken = QStringLiteral("device-token");

// The stand-in cloud and an HTTP client pointed at it. Calls give up quickly so that a request the
// stand-in holds unanswered ends the test in a moment, not after the real 20 s.
struct CloudFixture {
    static constexpr std::chrono::milliseconds shortTimeout{400};

    CloudStandIn cloud;
    QNetworkAccessManager network;

    cloud::CloudHttp http(std::chrono::milliseconds timeout = cloud::defaultCallTimeout) {
        return cloud::CloudHttp(network, cloud.origin(), timeout);
    }
};

// Runs a call to its end and gives what it raised, if anything. QCoro::waitFor never returns from a
// task that raises, so the failure is caught inside a coroutine that awaits it.
template <typename T> std::exception_ptr failureOf(QCoro::Task<T> task) {
    QEventLoop loop;
    bool running = true;
    std::exception_ptr failure;
    const auto watch = [](QCoro::Task<T> call, QEventLoop& loop, bool& running,
                          std::exception_ptr& failure) -> QCoro::Task<> {
        try {
            co_await call;
        } catch (...) {
            failure = std::current_exception();
        }
        running = false;
        loop.quit();
    };
    const QCoro::Task<> watching = watch(std::move(task), loop, running, failure);
    if (running)
        loop.exec();
    return failure;
}

// The text of the error of type E the call raised; none when it succeeded. Any other error escapes
// and fails the test.
template <typename E, typename T> std::optional<QString> errorOf(QCoro::Task<T> task) {
    const std::exception_ptr failure = failureOf(std::move(task));
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const E& error) {
        return error.message();
    }
}

} // namespace velto::test
