#pragma once

#include "app/start_failure.h"

#include <QWidget>

namespace velto {

// What the window shows when Velto cannot start: what happened, what to do, and "Cerrar", which closes
// the window and with it the program.
class StartFailurePage : public QWidget {
    Q_OBJECT

public:
    explicit StartFailurePage(const StartFailure& failure, QWidget* parent = nullptr);
};

} // namespace velto
