#pragma once

#include "domain/models/customers/pipeline_stage.h"
#include "widgets/buttons/choosable_card.h"

class QLabel;
class QMenu;

namespace velto {

class IconButton;
class StageGrip;

// What a stage row offers in its menu.
enum class StageChoice { rename, up, down, archive, reactivate };

// One stage of the pipeline: the grip it is dragged by, its name and kind, and a menu of what may be
// done with it. A tap asks to rename it. Locked while a list is being saved.
class StageRow : public ChoosableCard {
    Q_OBJECT

public:
    StageRow(const OpportunityStageDefinition& stage, bool first, bool last, bool locked,
             QWidget* parent = nullptr);

    const OpportunityStageDefinition& stage() const { return shown; }
    StageGrip& grip() const { return *handle; }
    QMenu& menu() const { return *choices; }
    IconButton& menuButton() const { return *more; }
    QString kindText() const;

signals:
    void choiceMade(StageChoice choice);

private:
    OpportunityStageDefinition shown;
    StageGrip* handle;
    QLabel* kind;
    IconButton* more;
    QMenu* choices;
};

// "Predeterminada", "Personalizada" or "Archivada".
QString stageKindText(const OpportunityStageDefinition& stage);

} // namespace velto
