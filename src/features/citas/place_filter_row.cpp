/*
 * Builds the chips from the active places and from the set of hidden ones, which it shares by
 * reference with the calendar. A click changes that set and emits stateChanged; the row isn't
 * redrawn here but when its owner answers with refresh. Appointments without a place have an entry
 * of their own in the set, std::nullopt.
 */
#include "features/citas/place_filter_row.h"

#include "data/store/velto_store.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velto {

PlaceFilterRow::PlaceFilterRow(const VeltoStore& store, ReservationCalendarState& state, QWidget* parent)
    : QScrollArea(parent)
    , store(store)
    , state(state)
    , chips(new QWidget)
    , row(new QHBoxLayout(chips)) {
    setObjectName(QStringLiteral("placeFilter"));
    setFixedHeight(rowHeight);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    setWidget(chips);
    refresh();
}

void PlaceFilterRow::toggle(const FilterId& id) {
    // erase returns how many entries it removed: 0 means the place was showing, so it is hidden
    // now.
    if (!state.hiddenPlaces.erase(id))
        state.hiddenPlaces.insert(id);
    emit stateChanged();
}

void PlaceFilterRow::refresh() {
    // A store change elsewhere leaves the chips as they are.
    const std::vector<ServicePlace> active = store.activePlaces();
    QStringList parts{store.vocab().placePlural};
    for (const ServicePlace& place : active)
        parts << place.id << place.name;
    parts << QStringLiteral("|");
    for (const FilterId& id : state.hiddenPlaces)
        parts << id.value_or(QStringLiteral("·sin·"));
    // The key joins everything the chips depend on. The "|" parts places from hidden ids, so an id
    // moving from one group to the other changes the key.
    QString key = parts.join(u'\u001f');
    if (key == shownKey)
        return;
    shownKey = std::move(key);
    // A chip's own click refreshes the row: the old chips go once their signal has returned.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Until the event loop deletes it, the old chip is still a child of the row's widget:
            // hidden, it doesn't lie over the new ones, and without its name a lookup finds only
            // its successor.
            widget->hide();
            widget->setObjectName(QString());
            widget->deleteLater();
        }
        // takeAt hands over the item, which doesn't own its widget. The closing stretch is an item
        // without one.
        delete item;
    }
    auto* label = new QLabel(store.vocab().placePlural, chips);
    label->setObjectName(QStringLiteral("placeFilterLabel"));
    row->addWidget(label);
    const auto addChip = [this](const QString& text, const QString& name, bool selected, auto onClick) {
        auto* chip = new QPushButton(text, chips);
        chip->setObjectName(name);
        chip->setProperty("veltoRole", QStringLiteral("chip"));
        chip->setCheckable(true);
        chip->setChecked(selected);
        connect(chip, &QPushButton::clicked, this, onClick);
        row->addWidget(chip);
    };
    addChip(QStringLiteral("Todos"), QStringLiteral("placeAll"), state.hiddenPlaces.empty(), [this] {
        state.hiddenPlaces.clear();
        emit stateChanged();
    });
    for (const ServicePlace& place : active) {
        // The click handler outlives this list, so it captures its own copy of the id.
        const QString id = place.id;
        addChip(place.name, QStringLiteral("place-") + id, !state.hiddenPlaces.contains(id),
                [this, id] { toggle(id); });
    }
    addChip(QStringLiteral("Sin espacio"), QStringLiteral("placeNone"),
            !state.hiddenPlaces.contains(std::nullopt), [this] { toggle(std::nullopt); });
    row->addStretch(1);
}

} // namespace velto
