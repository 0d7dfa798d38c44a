#pragma once

#include <QFrame>

class QLabel;

namespace velto {

// One figure of the daily summary on a tinted tile: its label small and muted above its value, large.
class SummaryMetricCard : public QFrame {
    Q_OBJECT

public:
    SummaryMetricCard(const QString& label, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString label() const;
    QString value() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* labelText;
    QLabel* valueText;
};

} // namespace velto
