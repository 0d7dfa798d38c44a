/*
 * Builds a small form of customer, task, channel and day, and turns it into a pending follow-up.
 * showNewFollowUp opens the dialog, waits for its answer and saves what followUp returns. On the
 * confirming answer done first asks whatIsMissing and keeps the dialog open while something is
 * lacking. The rows of the customer box carry each customer's id beside the name, and both the
 * check and the record go through chosenCustomerId.
 */
#include "features/seguimientos/new_follow_up_dialog.h"

#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "features/clientes/contact_channels.h"
#include "widgets/buttons/icon_label_button.h"
#include "widgets/failure_text.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/still_shown.h"

#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int reminderDialogWidth = 430;
constexpr qint64 reminderDayInSeconds = 24 * 3600;

// The form's fields, named so that the dialog finds them once the body is its own.
QWidget* reminderBody() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* customers = new QComboBox(body);
    customers->setObjectName(QStringLiteral("followUpCustomer"));
    customers->setEditable(true);
    // NoInsert keeps a typed name from becoming a row of its own, which would have no customer id
    // behind it.
    customers->setInsertPolicy(QComboBox::NoInsert);
    // Any part of the name finds the customer, whatever its case.
    customers->completer()->setCompletionMode(QCompleter::PopupCompletion);
    customers->completer()->setFilterMode(Qt::MatchContains);
    customers->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    customers->lineEdit()->setPlaceholderText(QStringLiteral("Escribe o elige un cliente"));
    column->addWidget(captionedField(QStringLiteral("Cliente"), customers, body));

    auto* task = new QLineEdit(body);
    task->setObjectName(QStringLiteral("followUpTask"));
    column->addWidget(captionedField(QStringLiteral("Qué debo hacer"), task, body));

    auto* channels = new QComboBox(body);
    channels->setObjectName(QStringLiteral("followUpChannel"));
    addContactChannels(*channels);
    column->addWidget(captionedField(QStringLiteral("Canal"), channels, body));

    auto* date = new IconLabelButton(QString(), QStringLiteral("event"), QString(), body);
    date->setObjectName(QStringLiteral("followUpDate"));
    column->addWidget(captionedField(QStringLiteral("Fecha"), date, body));

    auto* missing = new QLabel(body);
    missing->setObjectName(QStringLiteral("followUpMissing"));
    missing->setProperty("veltoRole", QStringLiteral("error"));
    missing->setWordWrap(true);
    missing->hide();
    column->addWidget(missing);
    reserveDialogWidth(*column, reminderDialogWidth);
    return body;
}

} // namespace

QString followUpDayText(QDate day) {
    static const QLocale spanish(QLocale::Spanish);
    return spanish.toString(day, QStringLiteral("d MMM yyyy"));
}

// openedAt is declared before dueAt in the class, so it is set by the time dueAt is worked out
// from it.
NewFollowUpDialog::NewFollowUpDialog(QWidget* context, const VeltoStore& store,
                                     const std::optional<QString>& customerId)
    : ResponsiveDialog(context, QStringLiteral("Nuevo recordatorio"), reminderBody(),
                       QStringLiteral("notification_add"))
    , store(store)
    , openedAt(now())
    , dueAt(openedAt.addSeconds(reminderDayInSeconds))
    , customers(findChild<QComboBox*>(QStringLiteral("followUpCustomer")))
    , task(findChild<QLineEdit*>(QStringLiteral("followUpTask")))
    , channels(findChild<QComboBox*>(QStringLiteral("followUpChannel")))
    , dateRow(findChild<QPushButton*>(QStringLiteral("followUpDate")))
    , missing(findChild<QLabel*>(QStringLiteral("followUpMissing"))) {
    setObjectName(QStringLiteral("newFollowUpDialog"));
    addAction(QStringLiteral("Cancelar"), dialogCancelled);
    addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    // Filled before the signals are connected, so the first selection does not run customerChosen;
    // fillCustomers sets the channel itself.
    fillCustomers(customerId);
    connect(customers, &QComboBox::currentIndexChanged, this, &NewFollowUpDialog::customerChosen);
    connect(dateRow, &QPushButton::clicked, this, [this] { pickDay(); });
    connect(customers, &QComboBox::editTextChanged, this, [this] { showMissing(std::nullopt); });
    connect(task, &QLineEdit::textEdited, this, [this] { showMissing(std::nullopt); });
    customers->installEventFilter(this);
    showDue();
}

bool NewFollowUpDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the customer list takes the name typed or completed; it must not save the dialog too.
    if (watched == customers && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return ResponsiveDialog::eventFilter(watched, event);
}

// Returning without the base class's done is what keeps the dialog open. Cancelling, or any other
// answer, skips the check and closes as usual.
void NewFollowUpDialog::done(int result) {
    if (result == Accepted && answer() == dialogConfirmed) {
        if (const std::optional<QString> lacking = whatIsMissing()) {
            // The focus goes to the first field still lacking: the task when a customer is chosen,
            // the customer box otherwise, also when both are empty.
            showMissing(lacking);
            (chosenCustomerId() ? static_cast<QWidget*>(task) : customers)->setFocus();
            return;
        }
    }
    ResponsiveDialog::done(result);
}

// Tests the same two conditions as followUp; a rule added to one belongs in the other too, or a
// confirmed dialog could give no record.
std::optional<QString> NewFollowUpDialog::whatIsMissing() const {
    const bool customer = chosenCustomerId().has_value();
    const bool taskText = !task->text().trimmed().isEmpty();
    if (!customer && !taskText)
        return QStringLiteral("Elige un cliente de la lista y escribe qué debes hacer");
    if (!customer)
        return QStringLiteral("Elige un cliente de la lista");
    if (!taskText)
        return QStringLiteral("Escribe qué debes hacer");
    return std::nullopt;
}

void NewFollowUpDialog::showMissing(const std::optional<QString>& text) {
    missing->setText(text.value_or(QString()));
    missing->setVisible(text.has_value());
}

// Row n of the box stands for all[n]: the ids are attached by index, so customers with equal names
// stay apart.
void NewFollowUpDialog::fillCustomers(const std::optional<QString>& customerId) {
    const std::vector<Customer>& all = store.lists().customers;
    QStringList names;
    names.reserve(qsizetype(all.size()));
    for (const Customer& customer : all)
        names.append(customer.name);
    customers->addItems(names);
    for (int n = 0; n < customers->count(); ++n)
        customers->setItemData(n, all[size_t(n)].id);
    const Customer* given = store.customerById(customerId);
    // Without a known customer start is -1: no row is selected and the text is blanked, so the
    // placeholder shows and chosenCustomerId gives none.
    const int start = given != nullptr ? customers->findData(given->id) : -1;
    customers->setCurrentIndex(start);
    if (start < 0)
        customers->setEditText(QString());
    // The enum's value serves as the row number here, in customerChosen and back again in
    // followUp, so the rows of addContactChannels must keep the order of ContactChannel.
    channels->setCurrentIndex(int(given != nullptr ? given->preferredChannel : ContactChannel::whatsapp));
}

void NewFollowUpDialog::customerChosen(int index) {
    if (index < 0)
        return;
    if (const Customer* customer = store.customerById(customers->itemData(index).toString()))
        channels->setCurrentIndex(int(customer->preferredChannel));
}

// With "Taller Norte" selected and the text cut to "Taller", the index still points at that row
// but the texts differ, so the answer is none.
std::optional<QString> NewFollowUpDialog::chosenCustomerId() const {
    const int index = customers->currentIndex();
    // A typed name that is not the chosen customer's chooses nobody.
    if (index < 0 || customers->currentText() != customers->itemText(index))
        return std::nullopt;
    return customers->itemData(index).toString();
}

void NewFollowUpDialog::showDue() {
    dateRow->setText(followUpDayText(dueAt.date()));
}

QCoro::Task<> NewFollowUpDialog::pickDay() {
    // The dialog can be destroyed while the picker is open, so nothing of it is touched after the
    // wait until self is checked.
    const QPointer<NewFollowUpDialog> self(this);
    // For a dialog opened on 13 Dec 2026 the bounds passed are 12 Dec 2026 and 12 Dec 2028, as the
    // 730 days include 29 Feb 2028.
    const std::optional<QDate> day = co_await pickDate(*this, QStringLiteral("Fecha del recordatorio"),
                                                       openedAt.addSeconds(-reminderDayInSeconds).date(),
                                                       openedAt.addDays(730).date(), dueAt.date());
    if (self == nullptr || !day)
        co_return;
    dueAt = DateTime::local(day->year(), day->month(), day->day());
    showDue();
}

std::optional<CustomerFollowUp> NewFollowUpDialog::followUp() const {
    const std::optional<QString> customerId = chosenCustomerId();
    const QString title = task->text().trimmed();
    if (!customerId || title.isEmpty())
        return std::nullopt;
    CustomerFollowUp record;
    record.id = newUuid();
    record.customerId = *customerId;
    record.title = title;
    record.dueAt = dueAt;
    record.status = FollowUpStatus::pending;
    record.channel = ContactChannel(channels->currentIndex());
    return record;
}

// The store is held by reference across the wait and has to outlive the dialog, while the screen
// and the dialog are watched through QPointer, since either may be destroyed meanwhile.
QCoro::Task<> showNewFollowUp(QWidget& context, VeltoStore& store, std::optional<QString> customerId) {
    const QPointer<QWidget> screen(&context);
    const QPointer<NewFollowUpDialog> dialog = new NewFollowUpDialog(&context, store, customerId);
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog == nullptr)
        co_return;
    // deleteLater only queues the deletion, so the fields can still be read on the next line.
    dialog->deleteLater();
    const std::optional<CustomerFollowUp> record = dialog->followUp();
    // An empty answer also differs from dialogConfirmed, so it saves nothing; neither does a
    // confirmed one whose screen is no longer shown.
    if (answer != dialogConfirmed || !record || !stillShown(screen))
        co_return;
    try {
        store.saveFollowUp(*record);
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
