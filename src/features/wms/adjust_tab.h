#pragma once

#include "core/date_time.h"
#include "domain/enums/stock_enums.h"
#include "domain/models/catalog/catalog_item.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStringListModel;

namespace velto {

class LotAdjustFields;
class ToggleSwitch;
class VeltoStore;

// The articles an adjustment may be about for a search: active products whose name or SKU holds the
// query, in catalogue order, at most 40; none for an empty query.
std::vector<CatalogItem> adjustSuggestions(const std::vector<CatalogItem>& catalog, const QString& text);
// A typed quantity: commas read as points; empty or unreadable text is 0.
double readQty(const QString& text);

// One form to adjust the stock of an article at a warehouse, move it to another warehouse or count it.
// It follows the chosen article as the store changes it; when the article is gone, it says so and
// lets go of it and of what belonged to it (lot, serial), keeping the rest of what was typed.
class AdjustTab : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxSuggestions = 40;
    explicit AdjustTab(VeltoStore& store, QWidget* parent = nullptr);

    void chooseArticle(const CatalogItem& item);
    QCoro::Task<> record();
    QCoro::Task<> transfer();
    QCoro::Task<> count();

private:
    void suggest(const QString& text);
    void forgetArticle();
    // Brings every line of the form in line with the choices and the store.
    void refresh();
    QString warehouseOrDefault() const;

    VeltoStore& store;
    std::optional<CatalogItem> article;
    std::optional<QString> warehouseId;
    std::optional<QString> lotId;
    std::optional<DateTime> newLotExpiry;
    bool allowNegative = false;
    bool busy = false;
    std::vector<CatalogItem> suggestions;

    QLineEdit* search;
    QStringListModel* suggestionTexts;
    QCompleter* completer;
    QLabel* totals;
    QLabel* negativeNote;
    QComboBox* reason;
    QLineEdit* qty;
    QComboBox* warehouses;
    std::vector<QString> warehouseIds;
    LotAdjustFields* lotFields;
    QLineEdit* serial;
    QPlainTextEdit* newSerials;
    QLineEdit* note;
    QWidget* negativeRow;
    ToggleSwitch* negativeSwitch;
    QPushButton* recordButton;
    QPushButton* transferButton;
    QPushButton* countButton;
};

} // namespace velto
