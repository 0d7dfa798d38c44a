#pragma once

#include "data/customers/customer_conflict.h"

#include <QFrame>

class QProgressBar;
class QPushButton;

namespace velto {

// One open customer conflict: its label, where and when it arose, the fields that differ (a table on a
// wide window, label lines otherwise) and the three ways to settle it. A busy card takes no decision.
class SyncConflictCard : public QFrame {
    Q_OBJECT

public:
    SyncConflictCard(const CustomerSyncConflict& conflict, bool wide, const QString& person,
                     QWidget* parent = nullptr);

    void setBusy(bool busy);

signals:
    void keepLocal();
    void acceptRemote();
    void edit();

private:
    QWidget* differences(const CustomerSyncConflict& conflict, bool wide);

    QPushButton* keepButton;
    QPushButton* acceptButton;
    QPushButton* editButton;
    QProgressBar* progress;
};

} // namespace velto
