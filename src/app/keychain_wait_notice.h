#pragma once

#include <QWidget>

namespace velto {

class KeychainWait;

// Said on the start screen once a keychain request has gone unanswered for a while: what the program
// waits for, with "Reintentar" (ask the keychain again) and "Salir" (close the window). Hidden while
// nothing is overdue.
class KeychainWaitNotice : public QWidget {
    Q_OBJECT

public:
    explicit KeychainWaitNotice(KeychainWait& keychain, QWidget* parent = nullptr);
};

} // namespace velto
