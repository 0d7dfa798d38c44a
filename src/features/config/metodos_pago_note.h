#pragma once

#include <QFrame>

class QLabel;

namespace velto {

// A short text on a card in the theme's primary-container colour.
class MetodosPagoNote : public QFrame {
    Q_OBJECT

public:
    explicit MetodosPagoNote(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void followTheme();

    QLabel* label;
};

} // namespace velto
