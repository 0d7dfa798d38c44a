#include "widgets/picture_loader.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace velto {

namespace {

// A picture is kept at most this many pixels on its long side; product boxes are far smaller.
constexpr int longestSide = 1024;
// What the kept pictures may take, in KiB of pixels.
constexpr int cacheKiB = 48 * 1024;

QNetworkAccessManager& network() {
    static QPointer<QNetworkAccessManager> manager;
    if (manager == nullptr) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // The manager's thread has to stop while the application is still whole: as a child of the
        // application it would go only after the application had let go of itself, while that thread may
        // still be delivering an event.
        qAddPostRoutine([] { delete manager; });
    }
    return *manager;
}

QCache<QString, QImage>& memory() {
    static QCache<QString, QImage> pictures(cacheKiB);
    return pictures;
}

// The coroutine may end inside one of the reply's own signals (an abort finishes it at once), so the
// reply goes once control is back in the event loop.
struct LaterDeletion {
    void operator()(QObject* object) const { object->deleteLater(); }
};

QString keyOf(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QImage> decode(QByteArray bytes) {
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > longestSide || size.height() > longestSide))
        reader.setScaledSize(size.scaled(longestSide, longestSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

} // namespace

bool isPictureAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

std::optional<QImage> cachedPicture(const QUrl& url) {
    if (const QImage* picture = memory().object(keyOf(url)))
        return *picture;
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> loadPicture(QUrl url) {
    if (!isPictureAddress(url))
        co_return std::nullopt;
    if (std::optional<QImage> cached = cachedPicture(url))
        co_return cached;

    const std::unique_ptr<QNetworkReply, LaterDeletion> reply(network().get(QNetworkRequest(url)));
    QNetworkReply* const receiving = reply.get();
    // The exchange ends when the reply finishes, when it is given up for its size, or at one deadline over
    // the whole of it (a transfer time-out would restart with every byte received). An aborted reply does
    // not always tell that it finished (a picture over the limit could leave the call waiting for good),
    // so the call waits on a timer of its own: the deadline, brought forward to the next pass of the
    // event loop when the reply ends first.
    QTimer ended;
    ended.setSingleShot(true);
    bool givenUp = false;
    QObject::connect(receiving, &QNetworkReply::finished, &ended, [&ended] { ended.start(0); });
    QObject::connect(receiving, &QNetworkReply::downloadProgress, &ended,
                     [receiving, &ended, &givenUp](qint64 received, qint64 total) {
                         if (received <= largestPictureBytes && total <= largestPictureBytes)
                             return;
                         givenUp = true;
                         receiving->abort();
                         ended.start(0);
                     });
    ended.start(pictureTimeout);
    co_await ended;
    if (!receiving->isFinished())
        receiving->abort();
    if (givenUp || !receiving->isFinished() || receiving->error() != QNetworkReply::NoError)
        co_return std::nullopt;

    std::optional<QImage> picture = decode(receiving->readAll());
    if (picture)
        memory().insert(keyOf(url), new QImage(*picture),
                        std::max<qsizetype>(picture->sizeInBytes() / 1024, 1));
    co_return picture;
}

} // namespace velto
