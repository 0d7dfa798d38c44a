#pragma once

#include "features/seguimientos/follow_up_digest.h"

#include <QWidget>
#include <functional>
#include <map>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace velto {

class FollowUpInboxView;
class VeltoStore;

// What the workspace opens that lives elsewhere; without an opener its action is not offered.
struct SeguimientosOpeners {
    // The opportunity board, made once and kept; it reads the store itself.
    std::function<QWidget*(QWidget* parent)> board = {};
    // The pipeline stages page (administrators only).
    std::function<void(QWidget& context)> stages = {};
    // The opportunity editor for a new opportunity with no customer yet, or a quick quote.
    std::function<void(QWidget& context, bool quickQuote)> newOpportunity = {};
    std::function<void(QWidget& context, const QString& customerId)> customer = {};
};

// The daily workspace of follow-ups: four metric chips that filter the page, the inbox of pending
// follow-ups, the opportunity board and today's birthdays and anniversaries with a greeting ready.
// From 700 px wide its actions are buttons in its bar; narrower they gather in one "Acciones" menu.
class SeguimientosPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int actionsMenuBelow = 700;
    static constexpr int boardHeight = 390;

    explicit SeguimientosPage(VeltoStore& store, SeguimientosOpeners openers = {}, QWidget* parent = nullptr);

    std::optional<FollowUpFilter> filter() const { return chosen; }
    // Selects the filter, or clears it when it is the one selected; as a tap on its chip.
    void tapFilter(FollowUpFilter filter);
    void clearFilter();
    // Reads the store again; the store's notification does so by itself.
    void refresh();
    const FollowUpDigest& digest() const { return shown; }
    FollowUpInboxView* inbox() const { return inboxView; }
    QToolButton* actionsMenu() const { return menuButton; }
    // The actions' bar; in the title bar once the page is pushed over the window.
    QWidget* actions() const { return actionBar; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildBar();
    QWidget* buildChips(QWidget* parent);
    QWidget* buildInbox(QWidget* parent);
    QWidget* buildOpportunities(QWidget* parent);
    QWidget* buildMoments(QWidget* parent);
    void arrangeActions();
    void showChips();
    void showInbox();
    void showOpportunities();
    void showMoments();
    void markDone(CustomerFollowUp followUp);
    void openWhatsApp(const CustomerFollowUp& followUp);
    void newReminder();

    VeltoStore& store;
    SeguimientosOpeners openers;
    std::optional<FollowUpFilter> chosen;
    FollowUpDigest shown;

    QWidget* actionBar = nullptr;
    QWidget* wideActions = nullptr;
    std::vector<QPushButton*> customerActions;
    std::vector<QAction*> customerEntries;
    QToolButton* menuButton = nullptr;
    QMenu* menu = nullptr;
    std::map<FollowUpFilter, QPushButton*> chips;
    QPushButton* seeAll = nullptr;
    QWidget* inboxSection = nullptr;
    QLabel* inboxTitle = nullptr;
    QLabel* inboxCount = nullptr;
    QLabel* inboxEmpty = nullptr;
    FollowUpInboxView* inboxView = nullptr;
    QWidget* opportunitiesSection = nullptr;
    QWidget* opportunitiesCard = nullptr;
    QLabel* opportunitiesCount = nullptr;
    QWidget* opportunitiesEmpty = nullptr;
    QWidget* momentsSection = nullptr;
    QLabel* momentsCount = nullptr;
    QWidget* momentsEmpty = nullptr;
    QVBoxLayout* momentCards = nullptr;
};

} // namespace velto
