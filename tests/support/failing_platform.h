/*
 * Stands in for the platform in tests of error paths: printing and sharing a PDF throw StateError,
 * while the other calls report failure in what they return, so callers meet both forms. It keeps
 * no state and ignores its arguments.
 */
#pragma once

#include "core/errors.h"
#include "platform/platform.h"

namespace velto::test {

// A print and share service that fails every time it is asked.
class FailingPlatform final : public Platform {
public:
    PrintOutcome printPdf(const QByteArray&, const QString&) override {
        throw StateError("La impresora no responde");
    }
    bool sharePdf(const QByteArray&, const QString&) override { throw StateError("No se pudo compartir"); }
    bool shareText(const QString&, const QString&) override { return false; }
    bool shareFile(const QByteArray&, const QString&, const QString&, const QString&,
                   const QString&) override {
        return false;
    }
    bool openUrl(const QUrl&) override { return false; }
    std::optional<PickedFile> pickFile(const QString&, const QStringList&) override { return std::nullopt; }
    // The failure arrives as the awaited task's result, with no exception; `available` is false
    // besides the missing value.
    QCoro::Task<SecretRead> readSecret(const QString&) override {
        co_return SecretRead{.available = false, .value = std::nullopt};
    }
    QCoro::Task<bool> writeSecret(const QString&, const QString&) override { co_return false; }
};

} // namespace velto::test
