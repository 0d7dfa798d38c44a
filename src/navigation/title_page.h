#pragma once

#include <QWidget>

namespace velto {

// The page of a screen that is not built yet: its title, and nothing that pretends to work.
class TitlePage : public QWidget {
    Q_OBJECT

public:
    explicit TitlePage(const QString& title, QWidget* parent = nullptr);
};

} // namespace velto
