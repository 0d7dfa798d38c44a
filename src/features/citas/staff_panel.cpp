/*
 * Edits the calendar's shared state: the date through the month picker, the name search, and the
 * set of hidden staff through a tick per person. Each change is written to the state first and
 * then announced with stateChanged; the owner answers with refresh, which copies the state back
 * into the widgets with their signals blocked. Two panels on the same state therefore stay alike.
 * The rows are rebuilt only when the key of what they show has changed.
 */
#include "features/citas/staff_panel.h"

#include "data/store/velto_store.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int pickerHeight = 265;
const QColor unassignedColor(0xFF00BCD4);

// The weekday headings of the month picker: their short names when each fits its seventh of the
// picker, beside the room the cell keeps at its sides; a single letter otherwise.
void fitWeekdayHeadings(QCalendarWidget& picker) {
    // A picker 280 wide has 40 for each day; with a frame margin of 2 the sides take 6, so a name
    // may be 34 wide.
    const int sideRoom =
        2 * (picker.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &picker) + 1);
    const int room = picker.width() / 7 - sideRoom;
    const QFontMetrics metrics(picker.font());
    const QLocale locale = picker.locale();
    bool fits = true;
    // One name that doesn't fit turns all seven into letters. Qt counts Monday as 1 and Sunday as
    // 7, the numbers dayName expects.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        fits = fits && metrics.horizontalAdvance(locale.dayName(day, QLocale::ShortFormat)) <= room;
    const auto format = fits ? QCalendarWidget::ShortDayNames : QCalendarWidget::SingleLetterDayNames;
    // This runs at each resize, so a format already in place is left alone.
    if (picker.horizontalHeaderFormat() != format)
        picker.setHorizontalHeaderFormat(format);
}

// One colour for both states: %1 is replaced in both places, as the border in general and as the
// filling of a ticked box.
QString tickStyle(const QColor& color) {
    return QStringLiteral("QCheckBox::indicator { width: 16px; height: 16px; border: 2px solid %1; "
                          "border-radius: 4px; background: transparent; }"
                          "QCheckBox::indicator:checked { background: %1; }")
        .arg(color.name(QColor::HexArgb));
}

} // namespace

StaffPanel::StaffPanel(const VeltoStore& store, ReservationCalendarState& state, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , state(state)
    , picker(new QCalendarWidget(this))
    , search(new QLineEdit(this))
    , rows(new QWidget)
    , rowLayout(new QVBoxLayout(rows)) {
    setObjectName(QStringLiteral("staffPanel"));
    auto* book = new QPushButton(QStringLiteral("Crear reserva"), this);
    book->setObjectName(QStringLiteral("panelBook"));
    book->setProperty("veltoRole", QStringLiteral("filled"));
    book->setIcon(materialIcon(QStringLiteral("add"), Qt::white));
    connect(book, &QPushButton::clicked, this, &StaffPanel::bookRequested);

    picker->setObjectName(QStringLiteral("panelPicker"));
    picker->setFixedHeight(pickerHeight);
    picker->setMinimumDate(QDate(2020, 1, 1));
    picker->setMaximumDate(QDate(2100, 1, 1));
    picker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    picker->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
    // After the locale, which brings its own first day.
    picker->setFirstDayOfWeek(Qt::Monday);
    connect(picker, &QCalendarWidget::clicked, this, [this](QDate day) {
        // Here and in the handlers below, this-> is needed: the bare name would mean the
        // constructor's parameter, which the lambda doesn't capture. A click on the day already
        // selected changes nothing and isn't announced.
        if (day == this->state.selectedDate)
            return;
        this->state.selectedDate = day;
        emit stateChanged();
    });

    search->setObjectName(QStringLiteral("staffSearch"));
    search->setPlaceholderText(QStringLiteral("Buscar persona"));
    search->setClearButtonEnabled(true);
    search->addAction(materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant),
                      QLineEdit::LeadingPosition);
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) {
        this->state.staffSearch = text;
        // The rows follow the text at once. When the owner's refresh arrives, the key is the same
        // and nothing is built twice.
        rebuildRows();
        emit stateChanged();
    });

    auto* caption = new QLabel(QStringLiteral("Calendarios del equipo"), this);
    caption->setProperty("veltoRole", QStringLiteral("sectionTitle"));
    auto* all = new QPushButton(QStringLiteral("Todos"), this);
    all->setObjectName(QStringLiteral("staffAll"));
    all->setProperty("veltoRole", QStringLiteral("text"));
    connect(all, &QPushButton::clicked, this, [this] {
        this->state.hiddenStaff.clear();
        rebuildRows();
        emit stateChanged();
    });
    auto* none = new QPushButton(QStringLiteral("Ninguno"), this);
    none->setObjectName(QStringLiteral("staffNone"));
    none->setProperty("veltoRole", QStringLiteral("text"));
    connect(none, &QPushButton::clicked, this, [this] {
        // Everyone is hidden, inactive staff and those the search leaves out included. The
        // std::nullopt below stands for appointments assigned to nobody.
        for (const StaffMember& member : this->store.lists().staff)
            this->state.hiddenStaff.insert(member.id);
        this->state.hiddenStaff.insert(std::nullopt);
        rebuildRows();
        emit stateChanged();
    });
    auto* allOrNone = new QHBoxLayout;
    allOrNone->setContentsMargins(0, 0, 0, 0);
    allOrNone->addWidget(all);
    allOrNone->addWidget(none);
    allOrNone->addStretch(1);

    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(2);

    // The panel scrolls as one list: in a short window or sheet the picker keeps its whole height
    // instead of sliding under the search field.
    auto* content = new QWidget;
    // As wide as the panel, never more: the picker and the buttons fit the panel's width.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(book);
    column->addWidget(picker);
    column->addWidget(search);
    column->addSpacing(2);
    column->addWidget(caption);
    column->addLayout(allOrNone);
    column->addWidget(rows);
    column->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("staffPanelScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(scroll);
    // Last, since it reads the picker and the search field and fills the row layout set up above.
    refresh();
}

void StaffPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The room for the weekday names depends on the picker's width, which changes with the
    // panel's.
    fitWeekdayHeadings(*picker);
}

void StaffPanel::refresh() {
    if (picker->selectedDate() != state.selectedDate) {
        // Only the user's own changes may be announced. Without the blockers here and below, a
        // refresh could emit stateChanged and so ask for the next refresh.
        const QSignalBlocker quiet(picker);
        picker->setSelectedDate(state.selectedDate);
    }
    // setText moves the cursor to the end, so a field that already agrees is left alone while the
    // user types in it.
    if (search->text() != state.staffSearch) {
        const QSignalBlocker quiet(search);
        search->setText(state.staffSearch);
    }
    rebuildRows();
}

// The owner's refresh comes back to rebuildRows while the tick is still emitting, and the new key
// makes it replace that very row.
void StaffPanel::setHidden(const FilterId& id, bool hidden) {
    if (hidden)
        state.hiddenStaff.insert(id);
    else
        state.hiddenStaff.erase(id);
    emit stateChanged();
}

// What the rows show: the store's staff, the hidden ids and the search.
QString StaffPanel::rowsKey() const {
    // A separator that names don't normally contain keeps the parts distinct. A new name, colour
    // or active flag changes the key as well, not only a tick or the search.
    QStringList parts{state.staffSearch};
    for (const StaffMember& member : store.lists().staff)
        parts << member.id << member.name << QString::number(member.active) << QString::number(member.color);
    parts << QStringLiteral("|");
    for (const FilterId& id : state.hiddenStaff)
        parts << id.value_or(QStringLiteral("·sin·"));
    return parts.join(u'\u001f');
}

void StaffPanel::rebuildRows() {
    // A store change elsewhere leaves the rows as they are.
    QString key = rowsKey();
    if (key == shownKey)
        return;
    shownKey = std::move(key);
    // A tick's own toggle rebuilds the rows: a row goes once its signal has returned.
    while (QLayoutItem* item = rowLayout->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            // The old row stays a child until the event loop deletes it. Hidden and unnamed, it
            // neither shows behind the new rows nor turns up in a lookup for them.
            row->hide();
            row->setObjectName(QString());
            row->deleteLater();
        }
        delete item;
    }
    const auto addRow = [this](const FilterId& id, const QString& name, const QColor& color, bool inactive) {
        auto* row = new QWidget(rows);
        row->setObjectName(QStringLiteral("staffRow-") + id.value_or(QStringLiteral("none")));
        auto* tick = new QCheckBox(name, row);
        tick->setObjectName(QStringLiteral("staffTick"));
        tick->setStyleSheet(tickStyle(color));
        // Set before the signal is connected: otherwise ticking a new box would call setHidden and
        // start another rebuild in the middle of this one.
        tick->setChecked(!state.hiddenStaff.contains(id));
        // The tick says shown while the set holds the hidden, hence the negation.
        connect(tick, &QCheckBox::toggled, this, [this, id](bool shown) { setHidden(id, !shown); });
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 2, 0, 2);
        lines->setSpacing(0);
        lines->addWidget(tick);
        if (inactive) {
            auto* note = new QLabel(QStringLiteral("Inactivo"), row);
            note->setProperty("veltoRole", QStringLiteral("muted"));
            note->setContentsMargins(26, 0, 0, 0);
            lines->addWidget(note);
        }
        rowLayout->addWidget(row);
    };
    // Both sides are lowered, so "ana" finds "Mariana" and "Ana". An empty search is contained in
    // every name and lists all staff.
    const QString wanted = state.staffSearch.toLower();
    for (const StaffMember& member : store.lists().staff) {
        // Inactive staff are listed too, with a note, so their appointments can be shown or
        // hidden. The stored number is read as ARGB, alpha included.
        if (member.name.toLower().contains(wanted))
            addRow(member.id, member.name, QColor::fromRgba(static_cast<QRgb>(member.color)), !member.active);
    }
    // Added outside the loop, so this row stays whatever the search says.
    addRow(std::nullopt, QStringLiteral("Sin asignar"), unassignedColor, false);
    rowLayout->addStretch(1);
}

} // namespace velto
