#pragma once

#include "domain/models/catalog/catalog_item.h"
#include "domain/models/purchasing/purchase_order.h"
#include "domain/models/purchasing/purchase_plan.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QVBoxLayout;

namespace velto {

class PlanGroupsSection;
class PlanLineCard;
class VeltoStore;

// "Preparar compra": edits a working copy of one purchase plan, saving it 350 ms after the last edit
// (and at once when the page is covered or left), adds articles, shows the orders the plan will make
// and confirms it. A confirmed or cancelled plan only shows.
class PurchasePlanEditorPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int autosaveDelayMs = 350;
    static constexpr int fullLabelFrom = 768;

    PurchasePlanEditorPage(VeltoStore& store, const PurchasePlan& plan, QWidget* parent = nullptr);
    ~PurchasePlanEditorPage() override;

    const PurchasePlan& workingPlan() const { return working; }
    bool isReadOnly() const;
    // Edits not stored yet.
    bool isSavePending() const { return unsaved; }
    QPushButton* barConfirmButton() const { return barConfirm; }
    QPushButton* bottomConfirmButton() const { return bottomConfirm; }
    QLineEdit* articleSearch() const { return search; }
    QStandardItemModel& articleSuggestions() const { return *suggestions; }

    void addProduct(const CatalogItem& item);
    // The first articles (40 at most) of the business kind's catalogue whose name or SKU holds the query,
    // as suggestions.
    void suggestArticles(const QString& query);
    void confirm();

signals:
    void confirmed(const std::vector<PurchaseOrder>& orders);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct ArticleKey {
        QString name;
        QString sku;
        QString itemId;
        QString shownName;
    };

    void edited();
    void scheduleAutosave();
    void persistDraft();
    void rebuild();
    void fillHeader();
    void showLines();
    PlanLineCard* lineCard(const PurchasePlanLine& line, bool readOnly);
    PurchasePlanLine* lineOf(const QString& lineId);
    QCoro::Task<> createSupplierFor(QString lineId);
    void takeHighlightedSuggestion();
    void showConfirming();

    VeltoStore& store;
    PurchasePlan working;
    bool confirming = false;
    bool saving = false;
    bool unsaved = false;
    QTimer autosave;
    // The purchasable articles with their lower-cased names and SKUs, made at the first search after a
    // change.
    std::optional<std::vector<ArticleKey>> articleKeys;
    QLabel* counts;
    QLabel* totals;
    QLabel* note;
    QLineEdit* search;
    QWidget* searchBox;
    QStandardItemModel* suggestions;
    QLabel* emptyNote;
    QVBoxLayout* cardColumn;
    std::vector<PlanLineCard*> cards;
    PlanGroupsSection* groupsSection;
    QWidget* bottomBar;
    QPushButton* barConfirm;
    QPushButton* bottomConfirm;
    QLabel* savingMark;
};

// Opens the editor for the plan (none: a new empty draft), storing an editable plan first when
// `persistBeforeOpen`; a draft stored under the plan's id before is then opened as it was left instead
// of being written over. Administrators only. A confirmation switches to the purchases section and says
// how many draft orders were made.
QCoro::Task<> openPurchasePlanEditor(QWidget& from, VeltoStore& store,
                                     std::optional<PurchasePlan> plan = std::nullopt,
                                     bool persistBeforeOpen = true);

} // namespace velto
