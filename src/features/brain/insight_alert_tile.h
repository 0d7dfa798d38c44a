#pragma once

#include "data/store/store_state.h"
#include "domain/pervia/insight.h"

#include <QColor>
#include <QFrame>

class QPushButton;

namespace velto {

struct VeltoTheme;

// The section an insight's route leads to from the daily summary; routes without a section of their
// own lead home.
VeltoSection sectionOfInsightRoute(const QString& route);

// An active insight in the daily summary: a bell in the severity's colour, its title and body, and
// "Ver", which asks to go where its route leads; disabled, with the reason, where the signed-in user may
// not go.
class InsightAlertTile : public QFrame {
    Q_OBJECT

public:
    InsightAlertTile(const VeltoInsight& insight, bool viewOffered, QWidget* parent = nullptr);

    const QString& insightId() const { return id; }
    QPushButton* viewButton() const { return view; }

signals:
    void viewRequested(const QString& route);

private:
    QString id;
    QPushButton* view;
};

} // namespace velto
