#pragma once

#include "features/brain/assistant_openers.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace velto {

class PushedPage;
class SummaryMetricCard;
class VeltoStore;
struct VeltoInsight;

// "Así va tu negocio": the day's sales and tickets, the active insights and the first of them to act
// on, and suggested questions for the assistant. Pushed by the navigation as a full page; it follows
// every change of the store while it is shown.
class AsiVaTuNegocioPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int shownAlerts = 8;

    AsiVaTuNegocioPage(VeltoStore& store, AssistantOpeners openers, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildChips(QWidget* parent);
    void refreshSoon();
    void refresh();
    void showAlerts(const std::vector<const VeltoInsight*>& alerts);
    void openRoute(const QString& route);
    void openAssistant();
    QCoro::Task<> ask(QString question);
    PushedPage* holdingPage() const;

    VeltoStore& store;
    AssistantOpeners openers;
    SummaryMetricCard* salesCard = nullptr;
    SummaryMetricCard* ticketsCard = nullptr;
    SummaryMetricCard* alertsCard = nullptr;
    QVBoxLayout* alertColumn = nullptr;
    QLabel* noAlerts = nullptr;
    // What the alert tiles show, so that a notification that leaves them alone keeps them.
    QStringList shownAlertKeys;
    bool refreshPending = false;
    bool stale = false;
    bool barActionAdded = false;
};

} // namespace velto
