#pragma once

#include "features/produccion/draft_lines.h"

#include <QFrame>
#include <functional>

class QComboBox;
class QCompleter;
class QGridLayout;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QToolButton;

namespace velto {

class ElidedLabel;
class VeltoStore;

// What a line row shows beside its inputs, worked out by the editor from the store.
struct IngredientFigures {
    QString kind{};
    QString availability{};
    QColor availabilityColour{};
    QString cost{};
    QStringList unitCodes{};
    QStringList unitLabels{};
};

// One ingredient line of the recipe editor: the ingredient search, its kind, quantity, unit,
// availability and cost, and its delete button; wide as a table row, narrow as a card.
class IngredientRow : public QFrame {
    Q_OBJECT

public:
    static constexpr int maxSuggestions = 40;
    IngredientRow(VeltoStore& store, QWidget* parent = nullptr);

    // Shows the line; the search leaves out the recipe's own product.
    void display(const DraftLine& line, const IngredientFigures& figures,
                 const std::optional<QString>& productId);
    void arrange(bool wide);
    QLineEdit* quantity() const { return qty; }

signals:
    void picked(const velto::CatalogItem& item);
    void quantityEdited(const QString& text);
    void unitChosen(const QString& code);
    void removeRequested();

private:
    // Shows the item as "<name> (<sku>)" and hands it to the editor.
    void pick(const CatalogItem& item);
    void suggest(const QString& text);

    VeltoStore& store;
    std::optional<QString> excludedId;
    std::vector<CatalogItem> suggestions;
    bool wideForm = true;
    // The search holds text the user typed since the last pick.
    bool typing = false;
    QLineEdit* search;
    QStandardItemModel* suggestionRows;
    QCompleter* completer;
    QLabel* kind;
    QLineEdit* qty;
    QComboBox* unit;
    ElidedLabel* availability;
    QLabel* cost;
    QToolButton* remove;
    QGridLayout* grid;
};

} // namespace velto
