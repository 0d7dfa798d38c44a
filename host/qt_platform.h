#pragma once

#include "platform/platform.h"

#include <memory>

namespace velto {

// The desktop's own services behind the application's Platform requests.
class PortalAnimations;

class QtPlatform final : public Platform {
public:
    // Starts following the desktop's animation setting.
    QtPlatform();
    ~QtPlatform() override;

    PrintOutcome printPdf(const QByteArray& pdf, const QString& jobName) override;
    bool sharePdf(const QByteArray& pdf, const QString& fileName) override;
    bool shareText(const QString& text, const QString& subject) override;
    bool shareFile(const QByteArray& bytes, const QString& fileName, const QString& mimeType,
                   const QString& text, const QString& title) override;
    bool openUrl(const QUrl& url) override;
    std::optional<PickedFile> pickFile(const QString& title, const QStringList& nameFilters) override;
    QCoro::Task<SecretRead> readSecret(const QString& key) override;
    QCoro::Task<bool> writeSecret(const QString& key, const QString& value) override;

    // Only these kinds of link leave the application.
    static bool isOpenableUrl(const QUrl& url);

private:
    std::unique_ptr<PortalAnimations> portal;
};

} // namespace velto
