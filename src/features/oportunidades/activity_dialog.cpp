/*
 * Asks for the details of an activity in a dialog and turns the answer into a record. askActivity
 * builds the form, waits for the dialog and returns the raw field contents, or nothing when it is
 * cancelled or its screen has gone; activityFromEntry then trims and converts them. The moment is
 * picked in a second flow that runs while the dialog is open and shares its value with it. These
 * are coroutines, so widgets may disappear during each co_await and are checked again before they
 * are used.
 */
#include "features/oportunidades/activity_dialog.h"

#include "core/clock.h"
#include "core/decimal_text.h"
#include "core/format.h"
#include "features/oportunidades/activity_kinds.h"
#include "widgets/buttons/icon_label_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/pickers/time_picker_dialog.h"
#include "widgets/responsive_dialog.h"
#include "widgets/segment_choice.h"
#include "widgets/still_shown.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace velto {

namespace {

constexpr int activityDialogWidth = 520;
constexpr int activityMinutesWidth = 135;
constexpr int firstActivityYear = 2020;
constexpr int activityFutureDays = 365;

// Blank text counts as not given: "  " becomes nullopt and " acordado " becomes "acordado".
std::optional<QString> activityText(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
}

QString activityMomentLine(const DateTime& moment) {
    return QStringLiteral("Fecha de la actividad\n") + formatDateTime(moment);
}

// A day, then a time on it; the moment as it was when either is cancelled.
QCoro::Task<std::optional<DateTime>> pickActivityMoment(QWidget& context, DateTime current) {
    const QPointer<QWidget> screen = &context;
    const QDate first(firstActivityYear, 1, 1);
    // The range is counted from today: on 10 March 2025 the last day offered is 10 March 2026.
    const QDate last = now().date().addDays(activityFutureDays);
    const std::optional<QDate> day =
        co_await pickDate(context, QStringLiteral("Fecha de la actividad"), first, last, current.date());
    // The time picker below uses the context again, so the screen has to be checked after the wait
    // for the day.
    if (!day || !stillShown(screen))
        co_return std::nullopt;
    // Seconds are dropped: 14:37:52 is offered as 14:37, and the result is built from hour and
    // minute alone.
    const QTime startAt(current.time().hour(), current.time().minute());
    const std::optional<QTime> time =
        co_await pickTime(context, QStringLiteral("Hora de la actividad"), startAt);
    if (!time)
        co_return std::nullopt;
    co_return DateTime::local(day->year(), day->month(), day->day(), time->hour(), time->minute());
}

// Shows the picked moment on the button; the moment shared with the dialog follows it.
QCoro::Task<> chooseActivityMoment(QPointer<QPushButton> button, std::shared_ptr<DateTime> moment) {
    // The button is dereferenced before the first wait, when the click that led here has just come
    // from it. Both parameters are held by value, so the guard and the shared moment stay valid
    // while the pickers are open.
    const std::optional<DateTime> picked = co_await pickActivityMoment(*button, *moment);
    // On a cancelled pick the old moment and its text stay; a null button means the dialog has
    // gone meanwhile.
    if (!picked || button == nullptr)
        co_return;
    *moment = *picked;
    button->setText(activityMomentLine(*moment));
}

} // namespace

// The context and the kind are references and are read only before the co_await below. Anything
// needed after it has to be a local copy or a guarded pointer, because the caller's objects may be
// gone by then.
QCoro::Task<std::optional<ActivityEntry>> askActivity(QWidget& context, const ActivityKind& kind,
                                                      QString customerName) {
    const QPointer<QWidget> screen = &context;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    reserveDialogWidth(*column, activityDialogWidth);

    auto* subject = new QLineEdit(defaultActivitySubject(kind, customerName), body);
    subject->setObjectName(QStringLiteral("activitySubject"));
    column->addWidget(captionedField(QStringLiteral("Asunto"), subject, body));

    auto* details = new QPlainTextEdit(body);
    details->setObjectName(QStringLiteral("activityDetails"));
    details->setPlaceholderText(QStringLiteral("Qué se habló, qué pidió y qué acordaron"));
    // Tab moves on to the next field instead of typing a tab into the notes.
    details->setTabChangesFocus(true);
    const int lineHeight = details->fontMetrics().lineSpacing();
    // Room for three to seven lines plus 28 pixels: with a line spacing of 16 the field is between
    // 76 and 140 high.
    details->setMinimumHeight(lineHeight * 3 + 28);
    details->setMaximumHeight(lineHeight * 7 + 28);
    column->addWidget(captionedField(QStringLiteral("Notas y detalles"), details, body));

    // Set by segmentRow and used right after it. The segment ids are the enum's values, which is
    // what allows checkedId() to be cast back to a direction when the entry is read.
    QButtonGroup* directions = nullptr;
    column->addWidget(segmentRow(
        directions, QStringLiteral("activityDirection"),
        {{directionLabel(ActivityDirection::outbound), static_cast<int>(ActivityDirection::outbound)},
         {directionLabel(ActivityDirection::inbound), static_cast<int>(ActivityDirection::inbound)},
         {directionLabel(ActivityDirection::internal), static_cast<int>(ActivityDirection::internal)}},
        body));
    // Starts with the direction that belongs to the kind of activity.
    showChosenSegment(*directions, static_cast<int>(kind.direction));
    QObject::connect(directions, &QButtonGroup::idClicked, body,
                     [directions](int id) { showChosenSegment(*directions, id); });

    auto* resultRow = new QHBoxLayout;
    resultRow->setSpacing(10);
    auto* outcome = new QLineEdit(body);
    outcome->setObjectName(QStringLiteral("activityOutcome"));
    outcome->setPlaceholderText(QStringLiteral("Interesado, sin respuesta, acordado…"));
    resultRow->addWidget(captionedField(QStringLiteral("Resultado"), outcome, body), 1);
    auto* minutes = new QLineEdit(body);
    minutes->setObjectName(QStringLiteral("activityMinutes"));
    // Only a hint for on-screen keyboards: other characters can still be typed, so the text is
    // kept as it is and parsed in activityFromEntry.
    minutes->setInputMethodHints(Qt::ImhDigitsOnly);
    QWidget* minutesBox = captionedField(QStringLiteral("Minutos"), minutes, body);
    minutesBox->setFixedWidth(activityMinutesWidth);
    resultRow->addWidget(minutesBox);
    column->addLayout(resultRow);

    // Shared by this call, the button's handler and a running picker, so the value lives as long
    // as the last of them.
    auto moment = std::make_shared<DateTime>(now());
    auto* momentButton = new IconLabelButton(activityMomentLine(*moment), QStringLiteral("schedule"),
                                             QStringLiteral("text"), body);
    momentButton->setObjectName(QStringLiteral("activityMoment"));
    momentButton->setStyleSheet(QStringLiteral("text-align: left;"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on by itself.
    QObject::connect(momentButton, &QPushButton::clicked, body,
                     [momentButton, moment] { chooseActivityMoment(momentButton, moment); });
    column->addWidget(momentButton);

    // Owned by the screen, not by this call: the screen may go while the dialog is open, and takes it along.
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, activityDialogTitle(kind), body, kind.icon, true);
    dialog->setObjectName(QStringLiteral("activityDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(kind.confirm, dialogConfirmed, true);
    subject->setFocus();
    const std::optional<int> answer = co_await dialog->ask();
    // The fields are children of the dialog's body and go with it, so this check must come before
    // any of them is read.
    if (dialog == nullptr)
        co_return std::nullopt;
    // Read before the dialog is released, whatever the answer was; the texts are still untrimmed.
    const ActivityEntry entry{
        .subject = subject->text(),
        .details = details->toPlainText(),
        .direction = static_cast<ActivityDirection>(directions->checkedId()),
        .outcome = outcome->text(),
        .minutes = minutes->text(),
        .occurredAt = *moment,
    };
    // Called before the answer is looked at, so that a cancelled dialog is released too and does
    // not stay with the screen.
    dialog->deleteLater();
    // An empty answer also differs from dialogConfirmed, so closing without a choice counts as
    // cancelling.
    if (answer != dialogConfirmed || !stillShown(screen))
        co_return std::nullopt;
    co_return entry;
}

// The subject is only trimmed and may end up empty, while blank details or outcome are stored as
// absent. occurredAt is the moment the user chose, possibly in the past or ahead; createdAt is the
// time of this call.
OpportunityActivity activityFromEntry(const ActivityEntry& entry, OpportunityActivityType type) {
    OpportunityActivity activity;
    activity.type = type;
    activity.subject = entry.subject.trimmed();
    activity.details = activityText(entry.details);
    activity.occurredAt = entry.occurredAt;
    activity.createdAt = now();
    activity.direction = entry.direction;
    activity.outcome = activityText(entry.outcome);
    activity.durationMinutes = parseIntegerText(entry.minutes.trimmed());
    return activity;
}

} // namespace velto
