#pragma once

#include "domain/models/customers/opportunity_activity.h"

#include <QCoro/QCoroTask>
#include <QFrame>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velto {

class OpportunityEditorPage;
struct ActivityKind;

// The editor's timeline: buttons that log a note, call, mail, meeting or WhatsApp message and then open
// its channel, the latest 20 activities and the way to the full history.
class OpportunityActivityCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int shownRows = 20;

    OpportunityActivityCard(OpportunityEditorPage& editor, QWidget* parent);

    // Reads the opportunity's activities again.
    void refresh();
    // Asks for the activity in a dialog, saves it and opens the kind's channel.
    QCoro::Task<> addActivity(OpportunityActivityType type);
    void openHistory();

private:
    QWidget* activityRow(const OpportunityActivity& activity, QWidget* parent);

    OpportunityEditorPage& editor;
    QLabel* count = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* bodyColumn = nullptr;
};

} // namespace velto
