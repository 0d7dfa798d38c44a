/*
 * Shows the activities logged for the editor's opportunity and logs new ones. refresh() empties
 * the body and builds it again from the store, asking the editor for the opportunity's id each
 * time, so a first save turns the hint into buttons and rows. A button starts addActivity(), which
 * waits for a dialog, saves the entry and then opens the matching channel. It adds no row itself:
 * a new activity appears when refresh() runs next.
 */
#include "features/oportunidades/opportunity_activity_card.h"

#include "core/count_text.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "features/oportunidades/activity_dialog.h"
#include "features/oportunidades/activity_kinds.h"
#include "features/oportunidades/opportunity_editor_page.h"
#include "features/oportunidades/opportunity_history_page.h"
#include "platform/platform.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/elided_label.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/still_shown.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

QFrame* activityDivider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setProperty("veltoRole", QStringLiteral("activityDivider"));
    return line;
}

// An icon beside a title and, under it, muted lines: three lines in all, the rest of a long text behind
// the row's tooltip.
QWidget* activityIconRow(const QString& icon, const QString& title, const QString& line, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(12);
    // Held at the top, so the icon stays beside the title when the text under it takes two lines.
    layout->addWidget(new IconGlyph(icon, 22, primaryTone, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new ElidedLabel(row);
    heading->setObjectName(QStringLiteral("rowTitle"));
    heading->setFullText(title);
    texts->addWidget(heading);
    // Without a line no second label is made, as in the row for an empty history.
    if (!line.isEmpty()) {
        auto* under = new ElidedLabel(row, 2);
        under->setObjectName(QStringLiteral("rowLine"));
        under->setProperty("veltoRole", QStringLiteral("muted"));
        under->setFullText(line);
        texts->addWidget(under);
    }
    layout->addLayout(texts, 1);
    return row;
}

} // namespace

// Builds the heading once and leaves the body empty. The count and the rows come with the first
// refresh(), which the editor runs at the end of its own construction.
OpportunityActivityCard::OpportunityActivityCard(OpportunityEditorPage& editor, QWidget* parent)
    : QFrame(parent)
    , editor(editor) {
    setObjectName(QStringLiteral("opportunityActivities"));
    setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(10);
    auto* heading = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->addWidget(sectionTitle(QStringLiteral("Actividad"), this));
    texts->addWidget(
        mutedNote(QStringLiteral("Todo lo realizado con este cliente queda en una línea de tiempo."), this));
    heading->addLayout(texts, 1);
    count = new QLabel(this);
    count->setObjectName(QStringLiteral("activityCount"));
    count->setProperty("veltoRole", QStringLiteral("chip"));
    heading->addWidget(count, 0, Qt::AlignTop);
    column->addLayout(heading);
    body = new QWidget(this);
    bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(4);
    column->addWidget(body);
}

void OpportunityActivityCard::refresh() {
    // takeAt() gives the item up to the caller, hence the delete below, and returns null once the
    // layout is empty, which ends the loop.
    while (QLayoutItem* item = bodyColumn->takeAt(0)) {
        // Deleted later, since a row's own button may have started the change; it leaves the card now.
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    const std::optional<QString>& opportunityId = editor.opportunityId();
    // Without an id the store is not asked, and the empty list hides the count as well.
    const std::vector<OpportunityActivity> all =
        opportunityId ? editor.veltoStore().activitiesForOpportunity(*opportunityId)
                      : std::vector<OpportunityActivity>{};
    count->setVisible(!all.empty());
    count->setText(countText(static_cast<qint64>(all.size()), u"registro", u"registros"));
    // An activity is stored under its opportunity's id, so until there is one a hint takes the
    // place of the buttons.
    if (!opportunityId) {
        bodyColumn->addWidget(activityIconRow(
            QStringLiteral("info"), QStringLiteral("Guarda primero la oportunidad"),
            QStringLiteral("Después podrás registrar llamadas, correos, reuniones y notas."), body));
        return;
    }
    auto* buttons = new QWidget(body);
    auto* flow = new FlowLayout(8, Qt::AlignLeft, buttons);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const ActivityKind& kind : loggedActivityKinds()) {
        auto* button = new QPushButton(kind.button, buttons);
        button->setObjectName(QStringLiteral("activityAdd_") + opportunityActivityTypeNames.name(kind.type));
        button->setIcon(materialIcon(kind.icon, VeltoTheme::of(this).colors.primary));
        // Copied out of the loop variable, because the lambda runs at a click, long after `kind`
        // is gone.
        const OpportunityActivityType type = kind.type;
        connect(button, &QPushButton::clicked, this, [this, type] { addActivity(type); });
        flow->addWidget(button);
    }
    bodyColumn->addWidget(buttons);
    bodyColumn->addWidget(activityDivider(body));
    if (all.empty())
        bodyColumn->addWidget(
            activityIconRow(QStringLiteral("history"), QStringLiteral("Sin actividades todavía"), {}, body));
    // Of 25 activities the first 20 get a row and the button below reads "Ver historial completo
    // (25)"; with exactly 20 there is no button. The order is the one the store returns.
    const std::size_t shown = std::min<std::size_t>(all.size(), shownRows);
    for (std::size_t at = 0; at < shown; ++at)
        bodyColumn->addWidget(activityRow(all[at], body));
    if (all.size() > static_cast<std::size_t>(shownRows)) {
        auto* more = new QPushButton(QStringLiteral("Ver historial completo (%1)").arg(all.size()), body);
        more->setObjectName(QStringLiteral("activityHistory"));
        more->setProperty("veltoRole", QStringLiteral("text"));
        more->setIcon(materialIcon(QStringLiteral("history"), VeltoTheme::of(this).colors.primary));
        connect(more, &QPushButton::clicked, this, &OpportunityActivityCard::openHistory);
        bodyColumn->addWidget(more, 0, Qt::AlignLeft);
    }
}

QWidget* OpportunityActivityCard::activityRow(const OpportunityActivity& activity, QWidget* parent) {
    QWidget* row = activityIconRow(activityIcon(activity.type), activity.subject,
                                   activityMetaLine(activity, true), parent);
    row->setObjectName(QStringLiteral("activityRow"));
    return row;
}

// Does nothing while the opportunity has no id. The title handed on is the text now in the field,
// saved or not.
void OpportunityActivityCard::openHistory() {
    if (const std::optional<QString>& opportunityId = editor.opportunityId())
        pushOpportunityHistory(editor, editor.veltoStore(), *opportunityId, editor.objectiveText());
}

QCoro::Task<> OpportunityActivityCard::addActivity(OpportunityActivityType type) {
    // Id and customer are copied before the wait, so the entry goes to the opportunity and
    // customer that were on the page when the button was pressed, even if the editor changes
    // meanwhile.
    const std::optional<QString> opportunityId = editor.opportunityId();
    const std::optional<Customer> customer = editor.customer();
    if (!opportunityId || !customer)
        co_return;
    // Tells after the wait whether the card still exists. It must be taken before the first
    // co_await, while `this` is certain to be valid.
    const QPointer<QWidget> screen = this;
    VeltoStore& store = editor.veltoStore();
    const std::optional<ActivityEntry> entry =
        co_await askActivity(*this, activityKind(type), customer->name);
    // A subject of blanks only is treated like a dialog that returned no entry: nothing is saved
    // and no channel opens.
    if (!entry || !stillShown(screen) || entry->subject.trimmed().isEmpty())
        co_return;
    OpportunityActivity activity = activityFromEntry(*entry, type);
    activity.id = newUuid();
    activity.opportunityId = *opportunityId;
    activity.customerId = customer->id;
    // The name is stored beside the id. Without a current user, both keep what activityFromEntry()
    // gave them.
    if (const std::optional<AppUser>& user = store.state().currentUser) {
        activity.userId = user->id;
        activity.userName = user->name;
    }
    // The contact details are written into the record itself, so a later change to the customer
    // does not alter them. A missing one adds no key.
    if (customer->email)
        activity.metadata.insert(QStringLiteral("email"), *customer->email);
    if (customer->phone)
        activity.metadata.insert(QStringLiteral("phone"), *customer->phone);
    try {
        store.saveOpportunityActivity(activity);
    } catch (const std::exception& failure) {
        if (screen != nullptr)
            showMessage(this, failureText(failure));
        co_return;
    }
    // Checked again after the save, since a change in the store can make the editor drop its page.
    if (!stillShown(screen))
        co_return;
    // Reached only when the save went through, so no channel opens for an activity that was not
    // stored. A kind that yields no URL ends here.
    if (const std::optional<QUrl> channel = activityChannelUrl(activity, *customer))
        store.platformServices().openUrl(*channel);
}

} // namespace velto
