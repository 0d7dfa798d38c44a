#pragma once

#include "features/oportunidades/etapas/stage_list_edits.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class QFrame;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace velto {

class DragCarrier;
class FloatingButton;
class StageRow;
class VeltoStore;
enum class StageChoice;

// Where an administrator shapes the sales pipeline: renames, reorders, adds, archives and reactivates
// stages. Every change is the store's list with that one change, saved whole; the store judges it.
class EtapasOportunidadesPage : public QWidget {
    Q_OBJECT

public:
    explicit EtapasOportunidadesPage(VeltoStore& store, QWidget* parent = nullptr);
    ~EtapasOportunidadesPage() override;

    bool isSaving() const { return saving; }
    // The row of that stage, nullptr when none is shown.
    StageRow* rowOf(const QString& stageId) const;
    FloatingButton& newStageButton() const { return *addButton; }

    // Asks for the name of a new stage and saves it before the first closing stage.
    QCoro::Task<> addStage();
    // Asks for the stage's new name and saves it.
    QCoro::Task<> renameStage(QString stageId);

private:
    void refresh();
    void clearRows();
    void choose(const QString& stageId, StageChoice choice);
    void save(const StageList& stages);
    qsizetype indexOf(const QString& stageId) const;

    void startDrag(const QString& stageId, QPoint pressedAt, QPoint globalPointer);
    void followDrag(QPoint globalPointer);
    void dropDrag(QPoint globalPointer);
    // The place in the list without the dragged stage that the pointer points at.
    qsizetype dropIndex(QPoint globalPointer) const;
    void endDrag();

    VeltoStore& store;
    bool saving = false;
    QWidget* adminView;
    QLabel* notAllowed;
    QProgressBar* progress;
    QWidget* rows;
    QVBoxLayout* rowColumn;
    QFrame* dropMarker;
    FloatingButton* addButton;
    QString focusedStage;

    std::optional<QString> draggedStage;
    // The list is reordered up and down: the dragged picture keeps the column it was grabbed in.
    int dragColumnX = 0;
    QPointer<DragCarrier> carrier;
};

} // namespace velto
