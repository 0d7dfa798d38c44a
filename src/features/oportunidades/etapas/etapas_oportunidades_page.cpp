/*
 * Shows the store's opportunity stages as rows to an administrator, and a notice in their place to
 * others. refresh rebuilds the rows from the store's state; it is tied to the store's change
 * signal and also runs on both sides of a save. Menu choices, the name dialogs and a dropped row
 * all end in save, which hands the store a whole edited list, and while saving is set new edits
 * are turned away. A drag passes through startDrag, followDrag and dropDrag with draggedStage as
 * its shared state; a rebuild cancels it through endDrag.
 */
#include "features/oportunidades/etapas/etapas_oportunidades_page.h"

#include "core/ids.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/oportunidades/etapas/stage_grip.h"
#include "features/oportunidades/etapas/stage_name_dialog.h"
#include "features/oportunidades/etapas/stage_row.h"
#include "theme/velto_theme.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/drag/drag_carrier.h"
#include "widgets/guarded_action.h"
#include "widgets/labels/text_labels.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

constexpr int stagesPageMargin = 16;
constexpr int stagesRoomUnderList = 96;
constexpr int stageMarkerHeight = 3;
constexpr double stageLeftBehindOpacity = 0.35;

// The copy is a still picture, so it has to be taken before startDrag fades the row, or the
// carried picture would be faded too.
QLabel* carriedStageCopy(StageRow& row) {
    auto* copy = new QLabel;
    copy->setObjectName(QStringLiteral("stageDragCard"));
    copy->setPixmap(row.grab());
    copy->setFixedSize(row.size());
    return copy;
}

} // namespace

EtapasOportunidadesPage::EtapasOportunidadesPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("etapasOportunidadesPage"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);

    notAllowed = new QLabel(QStringLiteral("Solo el administrador configura las etapas."), this);
    notAllowed->setObjectName(QStringLiteral("stagesNotAllowed"));
    notAllowed->setAlignment(Qt::AlignCenter);
    notAllowed->setWordWrap(true);
    stack->addWidget(notAllowed);

    adminView = new QWidget(this);
    stack->addWidget(adminView);
    auto* content = new QWidget(adminView);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(stagesPageMargin, stagesPageMargin, stagesPageMargin, 0);
    column->setSpacing(12);
    QLabel* explanation = mutedNote(
        QStringLiteral(
            "Conserva las etapas predeterminadas y agrega las que necesites. El nombre y el orden son "
            "configurables. Compró se asigna al cobrar. Para archivar una etapa propia, mueve antes "
            "sus oportunidades."),
        content);
    explanation->setObjectName(QStringLiteral("stagesExplanation"));
    column->addWidget(explanation);
    progress = new QProgressBar(content);
    progress->setObjectName(QStringLiteral("stagesSaving"));
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(4);
    progress->hide();
    column->addWidget(progress);
    rows = new QWidget(content);
    rowColumn = new QVBoxLayout(rows);
    rowColumn->setContentsMargins(0, 0, 0, 0);
    rowColumn->setSpacing(8);
    column->addWidget(rows);
    column->addSpacing(stagesRoomUnderList);
    column->addStretch(1);
    scrollPageOver(*adminView, content);

    // Shows where a dragged stage would land; it lies over the rows, outside their layout.
    dropMarker = new QFrame(rows);
    dropMarker->setObjectName(QStringLiteral("stageDropMarker"));
    dropMarker->setFixedHeight(stageMarkerHeight);
    dropMarker->hide();

    addButton = new FloatingButton(QStringLiteral("add"), QStringLiteral("Nueva etapa"), adminView);
    addButton->setObjectName(QStringLiteral("newStage"));
    addButton->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, [this] { addStage(); });

    // refresh touches the widgets made above, so the connection and the first run come last.
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

EtapasOportunidadesPage::~EtapasOportunidadesPage() {
    // The carrier is built over the window, not over this page, so a page destroyed in mid-drag
    // removes it here. The QPointer reads null if the carrier went first, and deleting null does
    // nothing.
    delete carrier;
}

void EtapasOportunidadesPage::refresh() {
    const bool admin = isSignedInAdmin(store);
    setWindowTitle(admin ? QStringLiteral("Etapas de oportunidades") : QStringLiteral("Etapas"));
    notAllowed->setVisible(!admin);
    adminView->setVisible(admin);
    progress->setVisible(saving);
    addButton->setEnabled(!saving);
    // The drag ends while the old rows still exist, because endDrag looks up the dragged row to
    // lift its fade. The rows are cleared before the administrator check, so a user who loses that
    // role keeps none.
    endDrag();
    clearRows();
    if (!admin)
        return;
    const StageList& stages = store.state().opportunityStages;
    for (size_t i = 0; i < stages.size(); ++i) {
        const OpportunityStageDefinition& stage = stages[i];
        auto* row = new StageRow(stage, i == 0, i + 1 == stages.size(), saving, rows);
        // A copy, because stage refers into the store's list, which may be replaced while the
        // row's handlers still need the id.
        const QString id = stage.id;
        connect(row, &StageRow::choiceMade, this, [this, id](StageChoice choice) { choose(id, choice); });
        connect(&row->grip(), &StageGrip::dragStarted, this,
                [this, id](QPoint pressedAt, QPoint global) { startDrag(id, pressedAt, global); });
        connect(&row->grip(), &StageGrip::dragMoved, this, &EtapasOportunidadesPage::followDrag);
        connect(&row->grip(), &StageGrip::dragDropped, this, &EtapasOportunidadesPage::dropDrag);
        rowColumn->addWidget(row);
        // focusedStage is kept after use, so a row that is not choosable in this pass can still
        // get the focus in a later refresh. show comes first because a child added to a visible
        // parent starts hidden and could not take the focus at once.
        if (id == focusedStage && row->isChoosable()) {
            row->show();
            row->setFocus();
        }
    }
}

// Remembers which stage's row holds the focus before hiding it, since hiding takes the focus away.
// When the focus is outside the rows, the stage remembered earlier stays.
void EtapasOportunidadesPage::clearRows() {
    const QWidget* focused = window()->focusWidget();
    if (focused != nullptr && rows->isAncestorOf(focused)) {
        for (const QWidget* at = focused; at != rows; at = at->parentWidget()) {
            if (const auto* row = qobject_cast<const StageRow*>(at))
                focusedStage = row->stage().id;
        }
    }
    // A row may be rebuilt from its own menu or grip: it goes once their handlers are over.
    while (QLayoutItem* item = rowColumn->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            // Taken out of rows at once, so that rowOf cannot find the old row beside a new one
            // with the same object name before the deferred deletion.
            row->setParent(nullptr);
            row->deleteLater();
        }
        // takeAt hands over the layout item, which does not own its widget, so the two are
        // disposed of separately.
        delete item;
    }
}

StageRow* EtapasOportunidadesPage::rowOf(const QString& stageId) const {
    return rows->findChild<StageRow*>(QStringLiteral("stage-") + stageId, Qt::FindDirectChildrenOnly);
}

// Gives -1 for a stage no longer in the store's list; callers check for it before using the
// position.
qsizetype EtapasOportunidadesPage::indexOf(const QString& stageId) const {
    const StageList& stages = store.state().opportunityStages;
    const auto found = std::ranges::find(stages, stageId, &OpportunityStageDefinition::id);
    return found == stages.end() ? -1 : found - stages.begin();
}

void EtapasOportunidadesPage::choose(const QString& stageId, StageChoice choice) {
    const qsizetype at = indexOf(stageId);
    if (saving || at < 0)
        return;
    const StageList& stages = store.state().opportunityStages;
    switch (choice) {
    case StageChoice::rename:
        // The task is not awaited: a QCoro task starts at once and runs on by itself after the
        // dialog closes.
        renameStage(stageId);
        return;
    case StageChoice::up:
        // At the top this asks for place -1, which stagesMoved clamps to 0, so the order stays as
        // it was.
        save(stagesMoved(stages, at, at - 1));
        return;
    case StageChoice::down:
        // The target counts places in the list without the moved stage: moving B down in A, B, C,
        // D takes it from 1 to 2 and gives A, C, B, D.
        save(stagesMoved(stages, at, at + 1));
        return;
    case StageChoice::archive:
    case StageChoice::reactivate:
        save(stageToggled(stages, stageId));
        return;
    }
}

QCoro::Task<> EtapasOportunidadesPage::addStage() {
    if (saving)
        co_return;
    const QPointer<QWidget> shown(this);
    const std::optional<QString> name = co_await askStageName(*this, std::nullopt);
    // stillShown is asked first because reading saving needs this page, which may have been
    // destroyed while the dialog was open. A save may also have begun meanwhile, so saving is
    // checked again.
    if (!stillShown(shown) || !name || saving)
        co_return;
    // The list is read from the store only now, so changes made while the dialog was open are
    // kept.
    save(stageAdded(store.state().opportunityStages,
                    {newUuid(), name->trimmed(), OpportunityStage::toContact, true}));
}

// The id is taken by value because the coroutine outlives the call: a refresh during the dialog
// may destroy the row's handler that held the caller's string.
QCoro::Task<> EtapasOportunidadesPage::renameStage(QString stageId) {
    const qsizetype at = indexOf(stageId);
    if (saving || at < 0)
        co_return;
    const QPointer<QWidget> shown(this);
    const std::optional<QString> name =
        co_await askStageName(*this, store.state().opportunityStages[static_cast<size_t>(at)]);
    if (!stillShown(shown) || !name || saving)
        co_return;
    save(stageRenamed(store.state().opportunityStages, stageId, *name));
}

// The first refresh shows the progress bar and rebuilds the rows in their saving state. The second
// rebuilds them from the store, so the page shows what the store holds, not the list that was
// asked for. The lambda borrows stages, so it must have run by the time runGuarded returns.
void EtapasOportunidadesPage::save(const StageList& stages) {
    saving = true;
    refresh();
    runGuarded(*this, [this, &stages] { store.saveOpportunityStages(stages); });
    saving = false;
    refresh();
}

// --- Dragging: a picture of the row follows the pointer; the rows' gap under it takes the drop.

void EtapasOportunidadesPage::startDrag(const QString& stageId, QPoint pressedAt, QPoint globalPointer) {
    StageRow* row = rowOf(stageId);
    if (saving || row == nullptr)
        return;
    endDrag();
    draggedStage = stageId;
    dragColumnX = globalPointer.x();
    // The press point is mapped from the grip to the row, so the picture hangs from the pointer by
    // the spot where the row was grabbed.
    carrier = new DragCarrier(*window(), carriedStageCopy(*row), row->grip().mapTo(row, pressedAt));
    carrier->follow(globalPointer);
    auto* faded = new QGraphicsOpacityEffect(row);
    faded->setOpacity(stageLeftBehindOpacity);
    row->setGraphicsEffect(faded);
}

void EtapasOportunidadesPage::followDrag(QPoint globalPointer) {
    // A refresh in mid-drag clears draggedStage, so later moves from the old grip are ignored.
    if (!draggedStage)
        return;
    if (carrier != nullptr)
        carrier->follow(QPoint(dragColumnX, globalPointer.y()));
    // The marker goes in the gap before the row that the dragged stage would come before.
    const qsizetype target = dropIndex(globalPointer);
    // target leaves out the dragged row, so seen skips it too. With target 1 and a first row from
    // 0 to 59, markerY is 59 + 8 / 2 = 63, and the marker 3 high starts at 62, inside the gap.
    qsizetype seen = 0;
    int markerY = 0;
    for (int i = 0; i < rowColumn->count(); ++i) {
        QWidget* row = rowColumn->itemAt(i)->widget();
        if (row->objectName() == QStringLiteral("stage-") + *draggedStage)
            continue;
        if (seen == target)
            break;
        markerY = row->geometry().bottom() + rowColumn->spacing() / 2;
        ++seen;
    }
    const ColorScheme& colors = VeltoTheme::of(this).colors;
    dropMarker->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 1px;").arg(colors.primary.name()));
    // For the first place markerY stays 0 and the marker would start at -1, so it is held at the
    // top edge.
    dropMarker->setGeometry(0, std::max(0, markerY - stageMarkerHeight / 2), rows->width(),
                            stageMarkerHeight);
    dropMarker->show();
    // Rows made after the marker are stacked above it, so it has to be raised to be seen.
    dropMarker->raise();
}

// Counts the rows whose middle lies above the pointer, leaving out the dragged one. Dragging B in
// A, B, C, D with the pointer between the middles of C and D counts A and C and gives 2, the place
// stagesMoved expects.
qsizetype EtapasOportunidadesPage::dropIndex(QPoint globalPointer) const {
    const int pointerY = rows->mapFromGlobal(globalPointer).y();
    qsizetype index = 0;
    for (int i = 0; i < rowColumn->count(); ++i) {
        const QWidget* row = rowColumn->itemAt(i)->widget();
        if (draggedStage && row->objectName() == QStringLiteral("stage-") + *draggedStage)
            continue;
        if (pointerY > row->geometry().center().y())
            ++index;
    }
    return index;
}

void EtapasOportunidadesPage::dropDrag(QPoint globalPointer) {
    if (!draggedStage)
        return;
    // Both places are worked out before endDrag, which clears the draggedStage they depend on.
    // Equal places mean the stage would land where it was, so nothing is saved.
    const qsizetype from = indexOf(*draggedStage);
    const qsizetype to = dropIndex(globalPointer);
    endDrag();
    if (saving || from < 0 || from == to)
        return;
    save(stagesMoved(store.state().opportunityStages, from, to));
}

// Does no harm without a drag, so refresh and startDrag call it unconditionally. Deleting the
// carrier also nulls its QPointer, and setting no effect makes the row delete its fade.
void EtapasOportunidadesPage::endDrag() {
    delete carrier;
    dropMarker->hide();
    if (draggedStage) {
        if (StageRow* row = rowOf(*draggedStage))
            row->setGraphicsEffect(nullptr);
    }
    draggedStage.reset();
}

} // namespace velto
