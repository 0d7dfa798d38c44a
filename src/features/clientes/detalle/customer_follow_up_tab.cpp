/*
 * Shows one customer's opportunities, reminders, contact preferences and birthday, and writes
 * changes to them into the store. The constructor builds the fixed widgets once, then refresh()
 * reads the customer by id and fills them, rebuilding the opportunity and reminder lines from
 * nothing. Edits go the other way: a signal handler passes a store call to run(), with preference
 * changes first applied to a copy in savePreference(), and a refusal leads back to refresh(). The
 * store's changed signal leads to refresh() too, at once while the tab is visible, or through the
 * stale flag and showEvent() when it is hidden.
 */
#include "features/clientes/detalle/customer_follow_up_tab.h"

#include "core/clock.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/clientes/contact_channels.h"
#include "features/clientes/contact_links.h"
#include "features/clientes/detalle/detail_line.h"
#include "features/seguimientos/new_follow_up_dialog.h"
#include "widgets/buttons/icon_label_button.h"
#include "widgets/flow_layout.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/scroll_page.h"
#include "widgets/still_shown.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int followUpTabMargin = 20;
constexpr int followUpTabWidth = 880;

// One switch of the preferences. The member pointer lets the same table row read the flag in
// showPreferences() and write it in buildPreferences(), so a new permission needs one more row and
// no further code here.
struct ContactPermission {
    // Becomes the switch's object name, which permission() searches by, so it must be unique
    // within the table.
    const char* name;
    const char* label;
    const char* note;
    bool Customer::*field;
};

constexpr ContactPermission contactPermissions[] = {
    {"allowAppointmentMessages", "Confirmaciones y recordatorios de citas", nullptr,
     &Customer::allowAppointmentMessages},
    {"allowOffers", "Ofertas y promociones", nullptr, &Customer::allowOffers},
    {"allowSpecialMoments", "Cumpleaños y momentos especiales", nullptr, &Customer::allowSpecialMoments},
    {"allowServiceChat", "Chat de servicio", nullptr, &Customer::allowServiceChat},
    {"doNotContact", "No contactar", "Bloquea comunicaciones comerciales y personales.",
     &Customer::doNotContact},
};

QLabel* followUpHeading(const QString& text, QWidget* parent) {
    QLabel* heading = sectionTitle(text, parent);
    heading->setStyleSheet(QStringLiteral("font-size: 20px;"));
    return heading;
}

// Joins stage, amount and next action with " · ". The last two are left out when the amount is
// zero or less or no date is set, so an opportunity with neither shows its stage name alone.
QString followUpOpportunitySubtitle(const VeltoStore& store, const SalesOpportunity& opportunity) {
    QString text = store.opportunityStageById(opportunity.stageKey()).name;
    if (opportunity.estimatedAmount > 0) {
        const MoneyFormat& format = opportunity.currency == MoneyCurrency::usd ? moneyUsd() : money();
        text += QStringLiteral(" · ") + format.format(opportunity.estimatedAmount);
    }
    if (opportunity.nextActionAt)
        text += QStringLiteral(" · ") + formatDateTime(*opportunity.nextActionAt);
    return text;
}

QLabel* followUpEmptyLine(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    return label;
}

} // namespace

// The store is held by reference and must outlive the tab. The widgets have to exist before
// refresh(), which uses whatsApp, channel and birthday without a null check.
CustomerFollowUpTab::CustomerFollowUpTab(VeltoStore& store, QString customerId, FollowUpTabOpeners openers,
                                         QWidget* parent)
    : QWidget(parent)
    , store(store)
    , customerId(std::move(customerId))
    , openers(std::move(openers)) {
    setObjectName(QStringLiteral("customerFollowUp"));
    scrollPageOver(*this, buildContent());
    // A hidden tab skips the rebuild and remembers it as stale; several changes while hidden then
    // cost one refresh on the next show. With this as context, the connection ends when the tab is
    // destroyed.
    connect(&store, &VeltoStore::changed, this, [this] {
        if (isVisible())
            refresh();
        else
            stale = true;
    });
    refresh();
}

QWidget* CustomerFollowUpTab::buildContent() {
    auto* content = new QWidget;
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(followUpTabMargin, followUpTabMargin, followUpTabMargin, followUpTabMargin);
    holder = new QWidget(content);
    holder->setMaximumWidth(followUpTabWidth);
    outer->addWidget(holder, 1);
    // The holder has the only stretch, so it takes the width up to its maximum and this item gets
    // the remainder. With 1200 px to fill, the margins leave 1160: the column stops at 880 and 280
    // stay empty on its right.
    outer->addStretch(0);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    column->addWidget(buildActions(holder));
    // The column already puts 10 px between its widgets, so that is taken off: a spacer of 10
    // makes a gap of 20 here, and one of 8 makes 18 before the later headings.
    column->addSpacing(20 - column->spacing());
    column->addWidget(followUpHeading(QStringLiteral("Oportunidades"), holder));
    opportunityLines = new QVBoxLayout;
    opportunityLines->setSpacing(8);
    column->addLayout(opportunityLines);
    column->addSpacing(18 - column->spacing());
    column->addWidget(followUpHeading(QStringLiteral("Recordatorios"), holder));
    followUpLines = new QVBoxLayout;
    followUpLines->setSpacing(8);
    column->addLayout(followUpLines);
    column->addSpacing(18 - column->spacing());
    column->addWidget(followUpHeading(QStringLiteral("Cómo desea que lo contactemos"), holder));
    column->addWidget(buildPreferences(holder));
    column->addStretch(1);
    return content;
}

QWidget* CustomerFollowUpTab::buildActions(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* flow = new FlowLayout(8, Qt::AlignLeft, row);
    flow->setContentsMargins(0, 0, 0, 0);
    // Checked once, at build time: a tab constructed without this opener does not gain the button
    // later.
    if (openers.newOpportunity) {
        auto* opportunity = new IconLabelButton(QStringLiteral("Nueva oportunidad"),
                                                QStringLiteral("trending_up"), QStringLiteral("filled"), row);
        opportunity->setObjectName(QStringLiteral("tabNewOpportunity"));
        connect(opportunity, &QPushButton::clicked, this, [this] {
            if (const Customer* customer = store.customerById(customerId))
                openers.newOpportunity(*this, *customer);
        });
        flow->addWidget(opportunity);
    }
    reminder = new IconLabelButton(QStringLiteral("Nuevo recordatorio"), QStringLiteral("notification_add"),
                                   QString(), row);
    reminder->setObjectName(QStringLiteral("tabNewReminder"));
    connect(reminder, &QPushButton::clicked, this, [this] { showNewFollowUp(*this, store, customerId); });
    flow->addWidget(reminder);
    whatsApp = new IconLabelButton(QStringLiteral("WhatsApp"), QStringLiteral("chat"), QString(), row);
    whatsApp->setObjectName(QStringLiteral("tabWhatsApp"));
    connect(whatsApp, &QPushButton::clicked, this, [this] {
        if (const Customer* customer = store.customerById(customerId))
            openCustomerWhatsApp(
                store.platformServices(), *customer,
                QStringLiteral("Hola ") + customer->name + QStringLiteral(", soy el asistente de ") +
                    store.settings().businessName + QStringLiteral(". ¿Cómo podemos ayudarte hoy?"));
    });
    flow->addWidget(whatsApp);
    return row;
}

QWidget* CustomerFollowUpTab::buildPreferences(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    channel = new QComboBox(box);
    channel->setObjectName(QStringLiteral("preferredChannel"));
    addContactChannels(*channel);
    // activated fires for the user's choice and not for setCurrentIndex(), so filling the box in
    // showPreferences() saves nothing. The row number is stored as the ContactChannel value, which
    // holds as long as addContactChannels() adds the channels in enum order starting at 0.
    connect(channel, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            savePreference(
                [index](Customer& customer) { customer.preferredChannel = ContactChannel(index); });
    });
    column->addWidget(captionedField(QStringLiteral("Canal preferido"), channel, box));

    for (const ContactPermission& permission : contactPermissions) {
        auto* toggle = new ToggleSwitch(box);
        toggle->setObjectName(QString::fromLatin1(permission.name));
        toggle->setAccessibleName(QString::fromUtf8(permission.label));
        auto* row = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(QString::fromUtf8(permission.label), box);
        label->setBuddy(toggle);
        texts->addWidget(label);
        if (permission.note != nullptr)
            texts->addWidget(followUpEmptyLine(QString::fromUtf8(permission.note), QString(), box));
        row->addLayout(texts, 1);
        row->addWidget(toggle);
        column->addLayout(row);
        const auto field = permission.field;
        connect(toggle, &ToggleSwitch::clicked, this, [this, field](bool on) {
            savePreference([field, on](Customer& customer) { customer.*field = on; });
        });
        switches.push_back(toggle);
    }

    birthday = new DetailLine(QStringLiteral("Cumpleaños"), QString(), true, box);
    birthday->setObjectName(QStringLiteral("birthdayLine"));
    birthday->addLeading(new IconGlyph(QStringLiteral("cake"), 24, primaryTone));
    birthday->addTrailing(new IconGlyph(QStringLiteral("edit_calendar"), 22, mutedTone));
    // Nobody awaits the returned task: a QCoro coroutine starts at once and carries on after its
    // Task object is gone.
    connect(birthday, &DetailLine::chosen, this, [this] { pickBirthday(); });
    column->addWidget(birthday);
    return box;
}

// Null when no switch has that name. showPreferences() relies on a hit because it asks with names
// from the table the switches were built from.
ToggleSwitch* CustomerFollowUpTab::permission(const QString& name) const {
    for (ToggleSwitch* toggle : switches) {
        if (toggle->objectName() == name)
            return toggle;
    }
    return nullptr;
}

void CustomerFollowUpTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (stale)
        refresh();
}

void CustomerFollowUpTab::refresh() {
    stale = false;
    const Customer* customer = store.customerById(customerId);
    // The detail page shows its tabs only while the customer exists.
    if (customer == nullptr)
        return;
    // Needs a phone and no contact block: a customer with a number but doNotContact on gets a
    // disabled button.
    whatsApp->setEnabled(customer->phone.has_value() && !customer->doNotContact);
    showPreferences(*customer);
    showOpportunities();
    showFollowUps();
}

void CustomerFollowUpTab::showOpportunities() {
    dropLines(*opportunityLines);
    const std::vector<SalesOpportunity> opportunities = store.opportunitiesForCustomer(customerId);
    if (opportunities.empty())
        opportunityLines->addWidget(followUpEmptyLine(QStringLiteral("Todavía no hay oportunidades."),
                                                      QStringLiteral("noOpportunities"), holder));
    // Read once for all the menus. An opportunity's current stage is listed too, if active, since
    // nothing filters it out.
    const std::vector<OpportunityStageDefinition> stages = store.activeOpportunityStages();
    for (const SalesOpportunity& opportunity : opportunities) {
        auto* line = new DetailLine(opportunity.title, followUpOpportunitySubtitle(store, opportunity),
                                    static_cast<bool>(openers.opportunity), holder);
        line->setObjectName(QStringLiteral("opportunity-") + opportunity.id);
        line->addLeading(new IconGlyph(QStringLiteral("trending_up"), 24, primaryTone));
        auto* move = new IconButton(QStringLiteral("more_vert"), QStringLiteral("Mover a otra etapa"));
        move->setObjectName(QStringLiteral("stageMenu"));
        move->setPopupMode(QToolButton::InstantPopup);
        // Parented to the button because setMenu() does not take ownership; the menu goes when the
        // button does.
        auto* menu = new QMenu(move);
        for (const OpportunityStageDefinition& stage : stages) {
            QAction* entry = menu->addAction(stage.name);
            entry->setData(stage.id);
            // The opportunity and stage id are held by value: the vectors they come from are gone
            // once this method returns, well before an entry is tapped. The inner lambda may take
            // them by reference since run() finishes before the handler does.
            connect(entry, &QAction::triggered, this, [this, opportunity, id = stage.id] {
                run([this, &opportunity, &id] { store.moveOpportunityToStage(opportunity, id); });
            });
        }
        move->setMenu(menu);
        line->addTrailing(move);
        connect(line, &DetailLine::chosen, this, [this, opportunity] {
            if (openers.opportunity)
                openers.opportunity(*this, opportunity);
        });
        opportunityLines->addWidget(line);
    }
}

void CustomerFollowUpTab::showFollowUps() {
    dropLines(*followUpLines);
    const std::vector<CustomerFollowUp> followUps = store.followUpsForCustomer(customerId);
    if (followUps.empty())
        followUpLines->addWidget(
            followUpEmptyLine(QStringLiteral("Sin recordatorios."), QStringLiteral("noFollowUps"), holder));
    for (const CustomerFollowUp& followUp : followUps) {
        // Anything not done shows the clock, while the button below is for pending ones alone, so
        // a further status would get the clock and no action.
        const bool done = followUp.status == FollowUpStatus::done;
        auto* line = new DetailLine(followUp.title,
                                    contactChannelLabel(followUp.channel) + QStringLiteral(" · ") +
                                        formatDateTime(followUp.dueAt),
                                    false, holder);
        line->setObjectName(QStringLiteral("followUp-") + followUp.id);
        auto* icon = new IconGlyph(done ? QStringLiteral("check_circle") : QStringLiteral("schedule"), 24,
                                   done ? primaryTone : mutedTone);
        icon->setObjectName(QStringLiteral("followUpIcon"));
        line->addLeading(icon);
        if (followUp.status == FollowUpStatus::pending) {
            auto* markDone = new IconButton(QStringLiteral("task_alt"), QStringLiteral("Marcar realizado"));
            markDone->setObjectName(QStringLiteral("followUpDone"));
            connect(markDone, &QToolButton::clicked, this, [this, followUp] {
                CustomerFollowUp finished = followUp;
                finished.status = FollowUpStatus::done;
                run([this, &finished] { store.saveFollowUp(finished); });
            });
            line->addTrailing(markDone);
        }
        followUpLines->addWidget(line);
    }
}

void CustomerFollowUpTab::showPreferences(const Customer& customer) {
    // With signals blocked, putting stored values into the controls cannot come back as a choice
    // to save.
    const QSignalBlocker quiet(channel);
    channel->setCurrentIndex(int(customer.preferredChannel));
    for (const ContactPermission& permission : contactPermissions) {
        ToggleSwitch* toggle = this->permission(QString::fromLatin1(permission.name));
        const QSignalBlocker quietSwitch(toggle);
        toggle->setChecked(customer.*permission.field);
    }
    birthday->setSubtitle(customer.birthday ? formatDay(*customer.birthday)
                                            : QStringLiteral("Sin registrar"));
}

QCoro::Task<> CustomerFollowUpTab::pickBirthday() {
    // The picker can stay open while the tab is closed or destroyed; the guarded pointer lets the
    // code after co_await find that out before touching any member.
    const QPointer<QWidget> screen(this);
    const Customer* customer = store.customerById(customerId);
    if (customer == nullptr)
        co_return;
    // Where the picker starts: the stored birthday, or 1 January 1990 when none is recorded. The
    // limits passed with it run from 1 January 1900 to today.
    const QDate initial = customer->birthday ? customer->birthday->date() : QDate(1990, 1, 1);
    const std::optional<QDate> day =
        co_await pickDate(*this, QStringLiteral("Cumpleaños"), QDate(1900, 1, 1), now().date(), initial);
    if (!day || !stillShown(screen))
        co_return;
    savePreference([&day](Customer& stored) {
        stored.birthday = DateTime::local(day->year(), day->month(), day->day());
    });
}

void CustomerFollowUpTab::savePreference(const std::function<void(Customer&)>& change) {
    // The record as stored now, so that what changed meanwhile (points, price rules) is kept.
    const Customer* stored = store.customerById(customerId);
    if (stored == nullptr)
        return;
    // The change is made on a copy, so a refused save leaves the stored record as it was and
    // refresh() can put its values back in the controls.
    Customer customer = *stored;
    change(customer);
    run([this, &customer] { store.saveCustomer(customer); });
}

// Common path for stage moves, finished reminders and customer edits. storeStep may capture locals
// by reference because it is run before this returns. On success nothing is redrawn here; that is
// left to the changed signal.
void CustomerFollowUpTab::run(const std::function<void()>& storeStep) {
    // A refused save leaves the controls on the stored values.
    if (!runGuarded(*this, storeStep))
        refresh();
}

} // namespace velto
