/*
 * Lays out one customer conflict as a card and reports the user's choice through signals, without
 * settling anything itself. The constructor builds everything in one pass: label, origin line,
 * differences and buttons. The conflict is read during that pass and not kept, so a changed
 * conflict or another width needs a new card. Afterwards only the busy state changes, through
 * setBusy, which the owner calls around the work that follows a signal.
 */
#include "features/sync/sync_conflict_card.h"

#include "core/format.h"
#include "widgets/flow_layout.h"

#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// Shares of the table's width: field, local, remote.
constexpr int fieldShare = 12;
// The three stretches add up to 12 + 20 + 20 = 52, so of 520 px to share out the field column gets
// 120 and each value column 200, unless a minimum width asks for more.
constexpr int valueShare = 20;

QLabel* bold(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return label;
}

// Both texts go into one arg call, which replaces the two places in a single pass. With chained
// calls, a value that itself contains "%2" would be taken for a place to fill.
QLabel* meta(const QString& label, const QString& value, QWidget* parent) {
    auto* text = new QLabel(QStringLiteral("%1: %2").arg(label, value), parent);
    text->setProperty("veltoRole", QStringLiteral("muted"));
    return text;
}

// For texts of unknown length: they wrap instead of widening the card, and can be selected with
// the mouse for copying.
QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// An empty `role` leaves the property unset.
QPushButton* button(const QString& text, const QString& name, const QString& role, QWidget* parent) {
    auto* pushButton = new QPushButton(text, parent);
    pushButton->setObjectName(name);
    if (!role.isEmpty())
        pushButton->setProperty("veltoRole", role);
    // Inside a QDialog a push button is auto-default and may be pressed by Enter; a decision about
    // a conflict has to be a deliberate click.
    pushButton->setAutoDefault(false);
    return pushButton;
}

} // namespace

// `wide` is fixed for the card's lifetime and only picks the form of the differences. `person`
// arrives as finished display text, since the card has no access to the users.
SyncConflictCard::SyncConflictCard(const CustomerSyncConflict& conflict, bool wide, const QString& person,
                                   QWidget* parent)
    : QFrame(parent) {
    setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    auto* title = bold(conflict.recordLabel, this);
    title->setObjectName(QStringLiteral("conflictLabel"));
    column->addWidget(title);

    auto* metaLine = new QWidget(this);
    metaLine->setObjectName(QStringLiteral("conflictMeta"));
    auto* flow = new FlowLayout(12, Qt::AlignLeft, metaLine);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(meta(QStringLiteral("Entidad"), QStringLiteral("Cliente"), metaLine));
    flow->addWidget(meta(QStringLiteral("Registro"), conflict.customerId, metaLine));
    // The device is optional; a missing id and an empty one both show as a dash, so the line keeps
    // its five entries.
    flow->addWidget(
        meta(QStringLiteral("Dispositivo"),
             conflict.deviceId && !conflict.deviceId->isEmpty() ? *conflict.deviceId : QStringLiteral("—"),
             metaLine));
    flow->addWidget(meta(QStringLiteral("Usuario"), person, metaLine));
    flow->addWidget(meta(QStringLiteral("Fecha"), formatDateTime(conflict.createdAt), metaLine));
    column->addWidget(metaLine);

    column->addWidget(differences(conflict, wide));

    auto* actions = new QWidget(this);
    auto* actionFlow = new FlowLayout(8, Qt::AlignLeft, actions);
    actionFlow->setContentsMargins(0, 0, 0, 0);
    keepButton = button(QStringLiteral("Conservar local"), QStringLiteral("keepLocal"),
                        QStringLiteral("filled"), actions);
    acceptButton = button(QStringLiteral("Aceptar remoto"), QStringLiteral("acceptRemote"),
                          QStringLiteral("text"), actions);
    // Outlined: a text button with a frame in the theme's own line colour.
    acceptButton->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid palette(mid); }"));
    editButton = button(QStringLiteral("Editar resolución"), QStringLiteral("editResolution"),
                        QStringLiteral("text"), actions);
    progress = new QProgressBar(actions);
    progress->setObjectName(QStringLiteral("conflictBusy"));
    // A range of 0 to 0 turns the bar into a moving busy indicator, as the length of the work is
    // unknown.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(48, 6);
    // Hidden until setBusy(true); a new card starts out ready for a decision.
    progress->hide();
    actionFlow->addWidget(keepButton);
    actionFlow->addWidget(acceptButton);
    actionFlow->addWidget(editButton);
    actionFlow->addWidget(progress);
    column->addWidget(actions);
    // Each click is passed straight on as the card's own signal. The card does not turn busy by
    // itself, so that is up to the receiver.
    connect(keepButton, &QPushButton::clicked, this, &SyncConflictCard::keepLocal);
    connect(acceptButton, &QPushButton::clicked, this, &SyncConflictCard::acceptRemote);
    connect(editButton, &QPushButton::clicked, this, &SyncConflictCard::edit);
}

// Buttons and indicator change together, so a card that shows progress cannot send a second
// decision. Calling it again with the same value changes nothing.
void SyncConflictCard::setBusy(bool busy) {
    for (QPushButton* action : {keepButton, acceptButton, editButton})
        action->setEnabled(!busy);
    progress->setVisible(busy);
}

// Runs from the constructor and returns one child widget, whichever form is chosen: a single muted
// line when no field differs, a three-column grid when wide, otherwise stacked lines. The object
// name tells which of the three was built.
QWidget* SyncConflictCard::differences(const CustomerSyncConflict& conflict, bool wide) {
    const std::vector<ConflictFieldDiff> diffs = conflict.differingFields();
    if (diffs.empty()) {
        auto* none = new QLabel(QStringLiteral("Sin diferencias visibles en campos comparables."), this);
        none->setObjectName(QStringLiteral("conflictNoDifferences"));
        none->setProperty("veltoRole", QStringLiteral("muted"));
        return none;
    }
    auto* box = new QWidget(this);
    if (wide) {
        box->setObjectName(QStringLiteral("conflictDiffTable"));
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setColumnStretch(0, fieldShare);
        grid->setColumnStretch(1, valueShare);
        grid->setColumnStretch(2, valueShare);
        grid->addWidget(bold(QStringLiteral("Campo"), box), 0, 0);
        grid->addWidget(bold(QStringLiteral("Local"), box), 0, 1);
        grid->addWidget(bold(QStringLiteral("Remoto"), box), 0, 2);
        // Row 0 holds the headings, so the fields start at row 1; two differing fields fill rows 1
        // and 2.
        int line = 1;
        for (const ConflictFieldDiff& diff : diffs) {
            grid->addWidget(wrapped(diff.label, box), line, 0);
            grid->addWidget(wrapped(ConflictFieldDiff::display(diff.localValue), box), line, 1);
            grid->addWidget(wrapped(ConflictFieldDiff::display(diff.remoteValue), box), line, 2);
            ++line;
        }
        return box;
    }
    box->setObjectName(QStringLiteral("conflictDiffLines"));
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    // Without columns to tell the values apart, each one carries its side in its own text.
    for (const ConflictFieldDiff& diff : diffs) {
        lines->addWidget(bold(diff.label, box));
        lines->addWidget(
            wrapped(QStringLiteral("Local: %1").arg(ConflictFieldDiff::display(diff.localValue)), box));
        lines->addWidget(
            wrapped(QStringLiteral("Remoto: %1").arg(ConflictFieldDiff::display(diff.remoteValue)), box));
        // With 2 px between lines, the extra 6 px sets one field's group of three labels apart
        // from the next.
        lines->addSpacing(6);
    }
    return box;
}

} // namespace velto
