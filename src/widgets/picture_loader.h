#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QUrl>
#include <chrono>
#include <optional>

namespace velto {

// Pictures fetched from http and https addresses through one shared network manager; the last ones
// loaded stay in memory so they show again at once.
inline constexpr std::chrono::seconds pictureTimeout{15};
inline constexpr qint64 largestPictureBytes = 5 * 1024 * 1024;

// Only http and https addresses with a host are loaded.
bool isPictureAddress(const QUrl& url);
// The picture already in memory for the address, if any.
std::optional<QImage> cachedPicture(const QUrl& url);
// The picture at the address; none when the address is refused, the answer is not a success, it takes
// longer than the time-out, it is bigger than the limit or it is not a picture.
QCoro::Task<std::optional<QImage>> loadPicture(QUrl url);

} // namespace velto
