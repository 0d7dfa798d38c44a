/*
 * Builds the card for one pipeline stage, with a grip, the name over its kind, and a menu button.
 * The row changes nothing itself: menu entries and a tap on the card end in choiceMade, and the
 * listener acts on it. The labels and menu are set up once from the given stage, so a changed
 * stage needs a new row.
 */
#include "features/oportunidades/etapas/stage_row.h"

#include "features/oportunidades/etapas/stage_grip.h"
#include "widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr double stageRowCornerRadius = 20;

} // namespace

// Archived comes before the other two kinds: an inactive default stage reads "Archivada".
QString stageKindText(const OpportunityStageDefinition& stage) {
    if (!stage.active)
        return QStringLiteral("Archivada");
    return stage.isDefault() ? QStringLiteral("Predeterminada") : QStringLiteral("Personalizada");
}

StageRow::StageRow(const OpportunityStageDefinition& stage, bool first, bool last, bool locked,
                   QWidget* parent)
    : ChoosableCard(!locked, stageRowCornerRadius, parent)
    , shown(stage)
    , handle(new StageGrip(this))
    , kind(new QLabel(stageKindText(stage), this))
    , more(new IconButton(QStringLiteral("more_vert"), QStringLiteral("Opciones de la etapa"), this))
    , choices(new QMenu(more)) {
    setObjectName(QStringLiteral("stage-") + stage.id);
    setProperty("veltoRole", QStringLiteral("card"));
    setAccessibleName(stage.name);
    handle->setEnabled(!locked);

    auto* name = new QLabel(stage.name, this);
    name->setObjectName(QStringLiteral("stageRowName"));
    name->setStyleSheet(QStringLiteral("font-weight: 700;"));
    kind->setObjectName(QStringLiteral("stageRowKind"));
    kind->setProperty("veltoRole", QStringLiteral("muted"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(name);
    texts->addWidget(kind);

    // The choice is captured by value, since an entry is triggered after the constructor has
    // returned.
    const auto offer = [this](const QString& text, StageChoice choice) {
        choices->addAction(text, this, [this, choice] { emit choiceMade(choice); });
    };
    offer(QStringLiteral("Cambiar nombre"), StageChoice::rename);
    // A move that would lead out of the list is not offered; a sole stage, both first and last,
    // gets neither.
    if (!first)
        offer(QStringLiteral("Subir"), StageChoice::up);
    if (!last)
        offer(QStringLiteral("Bajar"), StageChoice::down);
    // A default stage gets neither entry; any other gets one of the two, by its present state.
    if (!stage.isDefault()) {
        if (stage.active)
            offer(QStringLiteral("Archivar"), StageChoice::archive);
        else
            offer(QStringLiteral("Reactivar"), StageChoice::reactivate);
    }
    more->setObjectName(QStringLiteral("stageRowMenu"));
    // The point (0, height) is the button's lower left corner, so the menu opens just below it.
    connect(more, &QToolButton::clicked, this,
            [this] { choices->popup(more->mapToGlobal(QPoint(0, more->height()))); });
    more->setEnabled(!locked);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(handle);
    row->addLayout(texts, 1);
    row->addWidget(more);
    connect(this, &ChoosableCard::chosen, this, [this] { emit choiceMade(StageChoice::rename); });
}

QString StageRow::kindText() const {
    return kind->text();
}

} // namespace velto
