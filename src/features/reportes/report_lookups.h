#pragma once

#include "core/date_time.h"

#include <QHash>
#include <QString>
#include <optional>

namespace velto {

class VeltoStore;

// The value rules every report shares, with the lookups by id a report makes, each worked out once per
// build of its rows.
class ReportLookups {
public:
    explicit ReportLookups(const VeltoStore& store);

    // The article's trimmed category, or "Sin categoría" for a blank one or an article that is gone.
    QString categoryOf(const QString& itemId);
    // The customer's name, or "Mostrador" for no customer or one that is not in the store.
    QString customerNameOf(const std::optional<QString>& customerId);
    // The first warehouse with that id, or none.
    std::optional<QString> warehouseNameOf(const QString& warehouseId);
    // The path label of the first location with that id, or none.
    std::optional<QString> locationLabelOf(const QString& locationId);
    // The date-time text ("5 sept 2025 14:30"); moments of one minute share it.
    QString dateTimeText(const DateTime& moment);

private:
    const VeltoStore& store;
    QHash<QString, QString> categories;
    QHash<QString, QString> customerNames;
    QHash<QString, QString> warehouseNames;
    QHash<QString, QString> locationLabels;
    QHash<qint64, QString> minuteTexts;
    bool customersRead = false;
    bool placesRead = false;

    void readCustomers();
    void readPlaces();
};

// The record's time in whole milliseconds since the epoch (the floor).
double reportDateNumber(const DateTime& moment);
// The text, or "—" when there is none.
QString orDash(const std::optional<QString>& text);
// The dash written for an absent value.
QString reportDash();

} // namespace velto
