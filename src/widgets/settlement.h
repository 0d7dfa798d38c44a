#pragma once

#include <QObject>

namespace velto {

// Tells a waiting coroutine that what it waited for is over. It lives in the coroutine's own frame, so
// it can still report the end of an object deleted while it was waited for.
class Settlement : public QObject {
    Q_OBJECT

signals:
    void settled();
};

} // namespace velto
