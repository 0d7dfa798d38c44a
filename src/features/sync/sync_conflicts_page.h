#pragma once

#include "data/customers/customer_conflict.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace velto {

class IconButton;
class SyncConflictCard;
class VeltoStore;

// "Conflictos de sincronización": the administrator's list of customer changes the cloud would not
// apply, each settled by keeping this device's version, taking the cloud's or writing a merged one,
// with the latest decisions below. Each card is busy on its own while its decision travels.
class SyncConflictsPage : public QWidget {
    Q_OBJECT

public:
    // Differences show as a table from this window width, as label lines below it.
    static constexpr int wideFrom = 900;
    // Decisions listed at most, newest first.
    static constexpr int shownAuditEntries = 20;

    explicit SyncConflictsPage(VeltoStore& store, QWidget* parent = nullptr);

    // Lists the open conflicts and the decisions again; also the refresh button and F5.
    QCoro::Task<> reload();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isWide() const;
    // Shows what the state calls for; the list is built again from the conflicts held.
    void render();
    void renderList();
    void showBusyCards();
    QString personOf(const std::optional<QString>& userId) const;
    QCoro::Task<> confirm(ConflictResolutionChoice choice, CustomerSyncConflict conflict);
    QCoro::Task<> edit(CustomerSyncConflict conflict);
    QCoro::Task<> resolve(ConflictResolutionChoice choice, CustomerSyncConflict conflict,
                          std::optional<quarnel::Map> edited);

    VeltoStore& store;
    std::vector<CustomerSyncConflict> conflicts;
    std::vector<ConflictResolutionAudit> audits;
    bool loading = true;
    std::optional<QString> error;
    QSet<QString> resolving;
    bool opened = false;
    bool wide = false;

    IconButton* refreshButton;
    QLabel* adminOnly;
    QProgressBar* progress;
    QLabel* errorLabel;
    QWidget* listArea;
    QVBoxLayout* listColumn;
    std::vector<std::pair<QString, SyncConflictCard*>> cards;
};

} // namespace velto
