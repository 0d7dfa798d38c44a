#pragma once

#include "features/produccion/draft_lines.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace velto {

class IngredientRow;
class VeltoStore;
struct Recipe;

// Writes a new version of a finished product's recipe: yield and unit, ingredient lines with their
// availability and cost, overheads and notes, with the estimated cost of a batch and of a unit.
class RecipeEditorPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int wideFrom = 900;
    RecipeEditorPage(VeltoStore& store, std::optional<QString> productId, QWidget* parent = nullptr);

    // The title bar's "Guardar versión".
    QPushButton* saveButton() const { return save; }
    const std::vector<DraftLine>& draftLines() const { return lines; }
    void addLine();
    QCoro::Task<> pickIngredient(std::size_t position, CatalogItem item);
    QCoro::Task<> saveVersion();

signals:
    // "Clasificar artículo" of the sheet of articles left out: a new article is to be written.
    void newArticleRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadActiveRecipe();
    Recipe workingRecipe() const;
    void refresh();
    void refreshRows();
    void chooseUnit(std::size_t position, const QString& code);
    void removeLine(std::size_t position);
    QCoro::Task<> showExcludedHelp();
    bool wide() const;

    VeltoStore& store;
    std::optional<QString> productId;
    std::optional<QString> availabilityWarehouseId;
    QString yieldUnit = QStringLiteral("pza");
    std::vector<DraftLine> lines;
    bool busy = false;
    std::vector<QString> productIds;
    std::vector<IngredientRow*> rows;

    QPushButton* save;
    QComboBox* products;
    QLineEdit* yield;
    QComboBox* units;
    QComboBox* places;
    QLabel* costLine;
    QToolButton* extrasToggle;
    QWidget* extras;
    QLineEdit* fixedCost;
    QLineEdit* percent;
    QPlainTextEdit* notes;
    QWidget* columnTitles;
    QScrollArea* lineScroll;
    QVBoxLayout* lineList;
    QPushButton* firstLine;
};

} // namespace velto
