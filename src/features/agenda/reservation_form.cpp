/*
 * Shows a reservation draft as editable fields and keeps everything that follows from its values
 * in step. A field's signal writes into the draft and then calls `changed`, which hides an earlier
 * refusal and runs `redraw`; the notes are only written, since nothing shown depends on them.
 * `redraw` reads the draft and the store to renew the chips, the clash line, the free starts and
 * the save button. The build methods run in screen order, as they append to one shared column, and
 * they must be done before the first `redraw`, which uses their widgets.
 */
#include "features/agenda/reservation_form.h"

#include "core/clock.h"
#include "core/format.h"
#include "data/store/velto_store.h"
#include "features/agenda/appointment_labels.h"
#include "features/agenda/place_kinds.h"
#include "theme/material_icons.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/pickers/time_picker_dialog.h"
#include "widgets/responsive_dialog.h"
#include "widgets/shown_refresh.h"
#include "widgets/still_shown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int editorWidth = 440;
constexpr int freeStartsHeight = 110;
// The role under which a suggestion row carries its catalogue id beside the name it shows.
constexpr int suggestedIdRole = Qt::UserRole + 1;

QColor errorTone(const VeltoTheme& theme) {
    return theme.colors.error;
}

// The cast is unchecked: the widget must already have a QVBoxLayout, as the form has once its
// constructor has made one.
QVBoxLayout* columnOf(QWidget* widget) {
    return static_cast<QVBoxLayout*>(widget->layout());
}

// Takes every widget out of the flow; they go once the event that may have come from one is over.
void emptyFlow(FlowLayout& flow) {
    // `takeAt` hands over the layout item, so it is deleted here, while its widget waits for the
    // event loop. Hiding the widget keeps the old chip from showing beside the new ones until
    // then.
    while (QLayoutItem* item = flow.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

QString staffChoiceText(const StaffMember& member) {
    return member.title && !member.title->isEmpty() ? member.name + QStringLiteral(" · ") + *member.title
                                                    : member.name;
}

QString placeChoiceText(const ServicePlace& place) {
    return place.name + QStringLiteral(" · ") + placeKindLabel(place.kind);
}

} // namespace

ReservationForm::ReservationForm(VeltoStore& store, ReservationDraft draft, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , values(std::move(draft)) {
    setObjectName(QStringLiteral("reservationForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    reserveDialogWidth(*layout, editorWidth);
    buildServiceFields();
    buildPeopleFields();
    buildTimeFields();
    buildStatusField();
    // A store change can alter the clash and the free starts without a field being touched. With
    // the form as context object the connection ends when the form does.
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { redraw(); }));
    // The builders select their first values before connecting, so nothing has been drawn from the
    // draft yet. There is no save button at this point; `setSaveAction` redraws again for it.
    redraw();
}

// Appends the captioned box to the form's column, so the order of calls is the order on screen.
// The box comes back empty: the caller fills it, selects the draft's value and only then connects
// it.
QComboBox* ReservationForm::addChoice(const QString& objectName, const QString& caption) {
    auto* choice = new QComboBox(this);
    choice->setObjectName(objectName);
    columnOf(this)->addWidget(captionedField(caption, choice, this));
    return choice;
}

void ReservationForm::buildServiceFields() {
    service = addChoice(QStringLiteral("reservationService"), QStringLiteral("Servicio"));
    for (const CatalogItem& item : values.services)
        service->addItem(item.name, item.id);
    // Selected before the signal is connected; otherwise opening an appointment would run
    // `chooseService` and replace its duration with the service's own.
    service->setCurrentIndex(service->findData(values.serviceId));
    connect(service, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box without a current row reports -1; the draft then keeps its service.
        if (index < 0)
            return;
        values.chooseService(service->itemData(index).toString());
        // Choosing a service changes the draft's duration, and `redraw` leaves that field alone,
        // so it is refilled here.
        showDuration();
        changed();
    });

    extraSearch = new QLineEdit(this);
    extraSearch->setObjectName(QStringLiteral("reservationExtraSearch"));
    extraSearch->setPlaceholderText(QStringLiteral("Agregar servicio extra"));
    extraSearch->setAccessibleName(extraSearch->placeholderText());
    extraSearch->addAction(materialIcon(QStringLiteral("add"), palette().color(QPalette::PlaceholderText)),
                           QLineEdit::LeadingPosition);
    suggestions = new QStandardItemModel(this);
    // The completer only offers: the field keeps what is typed and a choice becomes a chip.
    completer = new QCompleter(suggestions, this);
    // The draft has already filtered the rows, so the popup shows them all and does not match them
    // against the text again.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(8);
    // The line edit's own `setCompleter` would write the chosen name into the field. With
    // `setWidget` the popup is only placed there, and `refillSuggestions` has to open it.
    completer->setWidget(extraSearch);
    completer->popup()->setObjectName(QStringLiteral("reservationExtraSuggestions"));
    completer->popup()->setStyleSheet(QStringLiteral("QListView::item { padding: 6px 10px; }"));
    // `textEdited` comes from the user's typing only, so clearing the field in `takeSuggestion`
    // starts no new search.
    connect(extraSearch, &QLineEdit::textEdited, this, &ReservationForm::refillSuggestions);
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    takeSuggestion(index.data(suggestedIdRole).toString());
            });
    columnOf(this)->addWidget(extraSearch);

    extrasBox = new QWidget(this);
    extrasBox->setObjectName(QStringLiteral("reservationExtras"));
    extrasFlow = new FlowLayout(8, Qt::AlignLeft, extrasBox);
    extrasFlow->setContentsMargins(0, 0, 0, 0);
    columnOf(this)->addWidget(extrasBox);
}

void ReservationForm::buildPeopleFields() {
    customer = addChoice(QStringLiteral("reservationCustomer"), QStringLiteral("Cliente"));
    customer->setEditable(true);
    // Enter must not add the typed text as a row, because a row without an id would count as no
    // customer.
    customer->setInsertPolicy(QComboBox::NoInsert);
    // This row carries no id and has to stay first: the selection below and `settleCustomer` both
    // use index 0 for no customer.
    customer->addItem(QStringLiteral("Sin cliente"));
    for (const Customer& known : store.lists().customers)
        customer->addItem(known.name, known.id);
    // A customer id that the list does not hold gets a row of its own. Without it `findData` gives
    // -1 and the field would look blank although the draft still names a customer.
    if (values.customerId && customer->findData(*values.customerId) < 0)
        customer->addItem(QStringLiteral("Cliente no disponible"), *values.customerId);
    customer->setCurrentIndex(values.customerId ? customer->findData(*values.customerId) : 0);
    // A combo box has a completer and a line edit only once it is editable, so this has to follow
    // `setEditable`.
    customer->completer()->setFilterMode(Qt::MatchContains);
    customer->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    customer->completer()->setCompletionMode(QCompleter::PopupCompletion);
    connect(customer, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const QVariant id = customer->itemData(index);
        // The row without an id gives an invalid variant, which becomes none here; converted
        // straight to text it would be an empty id instead.
        values.customerId = id.isValid() ? std::optional(id.toString()) : std::nullopt;
        changed();
    });
    customerRefusal = refusalNote(QStringLiteral("reservationCustomerRefusal"), this);
    columnOf(this)->addWidget(customerRefusal);
    // Leaving the field settles the typed name too, so the draft is up to date before another
    // field is used. The result is not needed here, as saving settles again.
    connect(customer->lineEdit(), &QLineEdit::editingFinished, this, &ReservationForm::settleCustomer);
    connect(customer, &QComboBox::editTextChanged, customerRefusal, &QWidget::hide);
    // The line edit of an editable combo box passes its focus to the box, so key presses arrive at
    // the box and the filter belongs there.
    customer->installEventFilter(this);

    const GiroConfig& vocab = store.vocab();
    staff = addChoice(QStringLiteral("reservationStaff"), vocab.staffSingular);
    for (const StaffMember& member : store.activeStaff())
        staff->addItem(staffChoiceText(member), member.id);
    // An id that is not among the active staff leaves the box without a selection, while the draft
    // keeps that id until another member is chosen.
    staff->setCurrentIndex(staff->findData(values.staffId));
    connect(staff, &QComboBox::currentIndexChanged, this, [this](int index) {
        values.staffId = staff->itemData(index).toString();
        changed();
    });
    place = addChoice(QStringLiteral("reservationPlace"), vocab.placeSingular);
    for (const ServicePlace& offered : store.activePlaces())
        place->addItem(placeChoiceText(offered), offered.id);
    place->setCurrentIndex(place->findData(values.placeId));
    connect(place, &QComboBox::currentIndexChanged, this, [this](int index) {
        values.placeId = place->itemData(index).toString();
        changed();
    });
}

void ReservationForm::buildTimeFields() {
    QVBoxLayout* layout = columnOf(this);
    duration = new QLineEdit(values.duration, this);
    duration->setObjectName(QStringLiteral("reservationDuration"));
    // Only a hint for on-screen keyboards: other text can still be typed, and the draft has its 30
    // fallback minutes for it.
    duration->setInputMethodHints(Qt::ImhDigitsOnly);
    layout->addWidget(captionedField(QStringLiteral("Duración (minutos)"), duration, this));
    connect(duration, &QLineEdit::textChanged, this, [this](const QString& text) {
        values.duration = text;
        changed();
    });

    auto* startRow = new QHBoxLayout;
    startRow->setSpacing(8);
    startRow->addWidget(new IconGlyph(QStringLiteral("schedule"), 20, mutedTone, this));
    startButton = new QPushButton(this);
    startButton->setObjectName(QStringLiteral("reservationStart"));
    startButton->setProperty("veltoRole", QStringLiteral("text"));
    startButton->setAccessibleName(QStringLiteral("Fecha y hora"));
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
    // being awaited.
    connect(startButton, &QPushButton::clicked, this, [this] { pickStart(); });
    startRow->addWidget(startButton);
    startRow->addStretch(1);
    layout->addLayout(startRow);

    notes = new QLineEdit(values.notes, this);
    notes->setObjectName(QStringLiteral("reservationNotes"));
    layout->addWidget(captionedField(QStringLiteral("Notas"), notes, this));
    connect(notes, &QLineEdit::textChanged, this, [this](const QString& text) { values.notes = text; });

    auto* availabilityRow = new QHBoxLayout;
    availabilityRow->setSpacing(8);
    freeIcon = new IconGlyph(QStringLiteral("check_circle"), 20, primaryTone, this);
    busyIcon = new IconGlyph(QStringLiteral("event_busy"), 20, errorTone, this);
    availability = new QLabel(this);
    availability->setObjectName(QStringLiteral("reservationAvailability"));
    availability->setWordWrap(true);
    availabilityRow->addWidget(freeIcon, 0, Qt::AlignTop);
    availabilityRow->addWidget(busyIcon, 0, Qt::AlignTop);
    availabilityRow->addWidget(availability, 1);
    layout->addLayout(availabilityRow);
    // A refused save says why beside the clash line, where the eye already is.
    refusal = refusalNote(QStringLiteral("reservationRefusal"), this);
    layout->addWidget(refusal);

    layout->addWidget(mutedNote(QStringLiteral("Horarios libres para esta persona y espacio"), this));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reservationFreeStartsScroll"));
    // With a fixed height a day with many free starts scrolls instead of stretching the dialog at
    // each redraw.
    scroll->setFixedHeight(freeStartsHeight);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because `setWidget` below gives it to the scroll area.
    startsBox = new QWidget;
    startsBox->setObjectName(QStringLiteral("reservationFreeStarts"));
    startsFlow = new FlowLayout(8, Qt::AlignLeft, startsBox);
    startsFlow->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(startsBox);
    layout->addWidget(scroll);
}

void ReservationForm::buildStatusField() {
    // For a new booking the field is not made: `status` stays null and the draft keeps the status
    // it was opened with.
    if (!values.existing)
        return;
    status = addChoice(QStringLiteral("reservationStatus"), QStringLiteral("Estado"));
    const bool charged = values.status == AppointmentStatus::charged;
    for (const AppointmentStatus offered : appointmentStatusOrder) {
        // Charged is listed only for an appointment that already has it, and the box is then
        // disabled below. The form can therefore neither set that status nor take it away.
        if (offered == AppointmentStatus::charged && !charged)
            continue;
        status->addItem(appointmentStatusLabel(offered), static_cast<int>(offered));
    }
    status->setCurrentIndex(status->findData(static_cast<int>(values.status)));
    status->setEnabled(!charged);
    connect(status, &QComboBox::currentIndexChanged, this, [this](int index) {
        values.status = static_cast<AppointmentStatus>(status->itemData(index).toInt());
        changed();
    });
}

// The button is made after the form, so the redraw gives it its enabled state at once instead of
// at the first change.
void ReservationForm::setSaveAction(QPushButton* action) {
    save = action;
    redraw();
}

void ReservationForm::showRefusal(const QString& text) {
    // The qualifier is needed: without it the name would find this member and not the function of
    // the namespace.
    velto::showRefusal(*refusal, text);
}

void ReservationForm::refillSuggestions(const QString& typed) {
    suggestions->clear();
    for (const CatalogItem& item : values.extraSuggestions(typed)) {
        auto* row = new QStandardItem(item.name);
        row->setData(item.id, suggestedIdRole);
        row->setEditable(false);
        suggestions->appendRow(row);
    }
    // Opened by hand after each edit, as the completer does not follow the typing itself. No rows,
    // as for a blank text, closes the popup.
    if (suggestions->rowCount() > 0)
        completer->complete();
    else
        completer->popup()->hide();
}

void ReservationForm::takeSuggestion(const QString& itemId) {
    values.addExtra(itemId);
    extraSearch->clear();
    // Clearing the field emits no `textEdited`, so the old rows are removed here. `itemId` is a
    // copy of the row's data and outlives them.
    suggestions->clear();
    showDuration();
    changed();
}

bool ReservationForm::eventFilter(QObject* watched, QEvent* event) {
    // Enter in "Cliente" takes the name typed; it must not book the appointment too.
    if (watched == customer && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            settleCustomer();
            // Returning true ends the event here, so neither the box nor the dialog around it sees
            // the key.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ReservationForm::settleCustomer() {
    const int current = customer->currentIndex();
    const QString typed = customer->currentText().trimmed();
    // Text that matches the current row needs no lookup. This also keeps the right row when two
    // customers share a name, since the lookup below takes the first one. The text is compared
    // untrimmed, so a name with a trailing space goes on to the lookup.
    if (current >= 0 && customer->itemText(current) == customer->currentText())
        return true;
    // A blank field books without a customer; a name of the list, in any case, is that customer.
    const int match = typed.isEmpty() ? 0 : customer->findText(typed, Qt::MatchFixedString);
    if (match < 0) {
        // The text names nobody: it stays as typed for the user to mend, and nothing is booked meanwhile.
        velto::showRefusal(*customerRefusal, QStringLiteral("Elige un cliente de la lista"));
        // The draft still holds the customer chosen before, so a caller about to save has to stop
        // on false.
        return false;
    }
    // Selecting the row writes its id into the draft through the `currentIndexChanged` handler. If
    // the row is already the current one no signal comes, and the draft has that id anyway. The
    // field ends up with the list's own spelling, such as "Sin cliente" for a blank text.
    customer->setCurrentIndex(match);
    customer->setEditText(customer->itemText(match));
    return true;
}

void ReservationForm::showDuration() {
    // The draft already holds this text. Unblocked, `textChanged` would run `changed` here and the
    // callers would then run it a second time.
    const QSignalBlocker quiet(duration);
    duration->setText(values.duration);
}

// Asks for a day and then a time, and writes the start only after both, so a half-made choice
// never reaches the draft. The form can be destroyed during either wait, so the guarded pointer is
// tested after each one before a member is touched.
QCoro::Task<> ReservationForm::pickStart() {
    const QPointer<QWidget> shown(this);
    // The pickers stand over the screen the editor came from, not inside the editor's card; it is looked
    // up again for the second picker, once the form is known to be still there.
    const auto host = [this]() -> QWidget& {
        QWidget* const editor = window();
        return editor->parentWidget() != nullptr ? *editor->parentWidget() : *this;
    };
    const DateTime old = values.start;
    const QDate oldDay = old.date();
    const QTime oldTime(old.time().hour(), old.time().minute());
    const std::optional<QDate> day = co_await pickDate(host(), QStringLiteral("Día de la cita"),
                                                       QDate(2020, 1, 1), QDate(2100, 1, 1), oldDay);
    // Without a day the whole choice is dropped and the start stays as it was.
    if (!day || !stillShown(shown))
        co_return;
    const std::optional<QTime> time = co_await pickTime(host(), QStringLiteral("Hora de la cita"), oldTime);
    if (!stillShown(shown))
        co_return;
    // Without a time the new day still counts and the old time is kept: a start on the 3rd at
    // 10:30 moved to the 5th becomes the 5th at 10:30.
    const QTime at = time.value_or(old.time());
    values.start = DateTime::local(day->year(), day->month(), day->day(), at.hour(), at.minute());
    changed();
}

void ReservationForm::changed() {
    refusal->hide();
    redraw();
}

void ReservationForm::redraw() {
    startButton->setText(formatDateTime(values.start));
    redrawExtras();
    // The check appointment leaves out the extras, but its duration already counts their minutes,
    // so the clash covers them. The same result drives the icons, the text and the save button,
    // which therefore agree.
    const std::optional<QString> conflict = store.appointmentConflict(values.check());
    freeIcon->setVisible(!conflict);
    busyIcon->setVisible(conflict.has_value());
    availability->setText(conflict.value_or(QStringLiteral("Persona y espacio disponibles")));
    redrawFreeStarts();
    // Null before `setSaveAction` and again once the button is destroyed; a redraw can come at
    // either time.
    if (save != nullptr)
        save->setEnabled(values.savable(conflict));
}

void ReservationForm::redrawExtras() {
    emptyFlow(*extrasFlow);
    for (const QString& id : values.extras) {
        // The pointer holds only until the store's next change, so it is used within this pass and
        // not captured below.
        const CatalogItem* item = values.item(id);
        // An extra the catalogue does not know shows its id, so that it still has a chip to remove
        // it by.
        const QString name = item != nullptr ? item->name : id;
        auto* chip = new QFrame(extrasBox);
        chip->setObjectName(QStringLiteral("extra-") + id);
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(10, 2, 2, 2);
        row->setSpacing(2);
        row->addWidget(new QLabel(name, chip));
        auto* remove = new IconButton(QStringLiteral("close"), QStringLiteral("Quitar ") + name, chip);
        remove->setObjectName(QStringLiteral("removeExtra"));
        remove->setIconSize(QSize(16, 16));
        // The id is captured by value, because the loop's reference points into the list that
        // `removeExtra` changes. `changed` also discards the button being clicked, which works
        // because `emptyFlow` defers the deletion.
        connect(remove, &QToolButton::clicked, this, [this, id] {
            values.removeExtra(id);
            showDuration();
            changed();
        });
        row->addWidget(remove);
        extrasFlow->addWidget(chip);
        // A child made after its parent is on screen is not shown along with it, so each chip is
        // shown here.
        chip->show();
    }
    // Hidden when there are no extras, so the empty box takes no spacing in the column.
    extrasBox->setVisible(!values.extras.isEmpty());
}

void ReservationForm::redrawFreeStarts() {
    emptyFlow(*startsFlow);
    // Read once, so that all the starts are compared with the same moment.
    const DateTime clock = now();
    std::vector<DateTime> starts = store.availableAppointmentStarts(values.check(), values.start.date());
    // At 14:05 a start at 14:00 goes and one at 14:30 stays; one equal to the clock stays too. If
    // none is left, the note below takes their place.
    std::erase_if(starts, [&clock](const DateTime& start) { return start < clock; });
    for (const DateTime& start : starts) {
        auto* chip = new QPushButton(formatTime(start), startsBox);
        chip->setObjectName(QStringLiteral("freeStart-") + formatTime(start));
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        chip->setCheckable(true);
        // The mark follows the draft, not the click: a click toggles the chip, but `changed` then
        // rebuilds them all, so only a chip equal to the draft's start is checked. A start set
        // with the pickers may match none.
        chip->setChecked(start == values.start);
        // Captured by value, as the list of starts is gone when the click comes.
        connect(chip, &QPushButton::clicked, this, [this, start] {
            values.start = start;
            changed();
        });
        startsFlow->addWidget(chip);
        chip->show();
    }
    if (starts.empty()) {
        QLabel* none = mutedNote(QStringLiteral("Sin horarios libres este día"), startsBox);
        none->setObjectName(QStringLiteral("reservationNoFreeStarts"));
        // In the flow a wrapping label guesses a narrow width and breaks the short line in two.
        none->setWordWrap(false);
        startsFlow->addWidget(none);
        none->show();
    }
}

} // namespace velto
