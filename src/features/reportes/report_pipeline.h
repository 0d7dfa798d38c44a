#pragma once

#include "features/reportes/report_kpis.h"
#include "features/reportes/report_period.h"
#include "features/reportes/report_row.h"

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace velto {

class VeltoStore;

// What the user narrows and orders a report by; none of it needs the rows built again.
struct ReportQuery {
    // Filters the sales, purchases and kardex only; kept for the other kinds.
    std::optional<QString> category{};
    // Trimmed and in any case; matches any cell, hidden columns and unshown keys too.
    QString search{};
    ReportSortKey sortKey = ReportSortKey::date;
    bool ascending = false;
};

// A kind's rows with their search texts and, for each sort key, their ascending order, worked out the
// first time it is asked. A row's search text is its cells in lower case, each kept once for all the
// rows that show it (a date, a customer, a category), so that a search reads each text once.
class ReportRowSet {
public:
    explicit ReportRowSet(ReportRows rows);
    // No rows yet: they are appended one at a time by a build in steps.
    explicit ReportRowSet(ReportKind kind);

    void append(ReportRow row);

    const ReportRows& rows() const { return all; }
    // Positions of the rows by ascending sort number; equal numbers keep their source order.
    const std::vector<int>& ascendingBy(ReportSortKey key) const;
    // Per row, whether one of its cells holds the text (lower case, not empty). A search that extends
    // the one before looks only at what that one found.
    const std::vector<char>& matching(const QString& wanted) const;

private:
    ReportRows all;
    // The distinct cell texts in lower case, and per row the positions of its own: those of row r start
    // at rowStarts[r] and end where the next row's start.
    std::vector<QString> lowerTexts;
    QHash<QString, int> textPositions;
    std::vector<int> rowTexts;
    std::vector<std::size_t> rowStarts{0};
    mutable std::array<std::optional<std::vector<int>>, 3> orders;
    mutable QString lastSearch;
    mutable std::vector<char> lastTextMatches;
    mutable std::vector<char> lastMatches;
};

// A computed report: the rows that pass the category and the search, sorted, with their KPIs.
class ReportResult {
public:
    ReportResult(std::shared_ptr<const ReportRowSet> source, std::vector<int> kept);

    ReportKind kind() const { return source->rows().kind; }
    const QString& title() const { return source->rows().layout().title; }
    const std::vector<ReportColumn>& columns() const { return source->rows().layout().columns; }
    const std::vector<ReportKpi>& kpis() const { return kpiCards; }

    qsizetype rowCount() const { return qsizetype(kept.size()); }
    // The i-th kept row, counted from 0 over all pages.
    const ReportRow& row(qsizetype i) const;
    // Its text under the key; "" when the rows have no such key.
    QString value(qsizetype i, const QString& key) const;

private:
    std::shared_ptr<const ReportRowSet> source;
    std::vector<int> kept;
    std::vector<ReportKpi> kpiCards;
};

// Keeps the rows that pass the query, in its order, and works out their KPIs.
ReportResult filterReport(std::shared_ptr<const ReportRowSet> rows, const ReportQuery& query);

// One page of a table of `rowCount` rows: the rows it shows and the pager's text ("11–20 de 25").
struct ReportPage {
    qsizetype first = 0;
    qsizetype count = 0;
    int index = 0;
    int pageCount = 1;
    QString rangeText;
};

// The page at that index, moved onto the last page when the table has fewer rows now.
ReportPage reportPage(qsizetype rowCount, int pageIndex, int rowsPerPage);

// Keeps the rows of the kind and period last asked for until the store changes or another kind or
// period is asked for, so that a keystroke only filters, sorts and pages. The expiry and slow-moving
// rows, which move with the clock, are kept for the minute they were built in.
class ReportRowsCache {
public:
    explicit ReportRowsCache(VeltoStore& store);
    ~ReportRowsCache();
    ReportRowsCache(const ReportRowsCache&) = delete;
    ReportRowsCache& operator=(const ReportRowsCache&) = delete;

    std::shared_ptr<const ReportRowSet> rowsFor(ReportKind kind, const ReportPeriod& period);
    // The rows kept for the kind and period, or none when they must be built.
    std::shared_ptr<const ReportRowSet> keptRows(ReportKind kind, const ReportPeriod& period) const;
    // Keeps rows built elsewhere, in steps, until the store changes.
    void keep(ReportKind kind, const ReportPeriod& period, std::shared_ptr<const ReportRowSet> rows);
    ReportResult result(ReportKind kind, const ReportPeriod& period, const ReportQuery& query);

private:
    struct Key {
        ReportKind kind = ReportKind::overview;
        ReportPeriod period;
        std::optional<qint64> minute;
        bool operator==(const Key&) const = default;
    };

    VeltoStore& store;
    QMetaObject::Connection storeWatch;
    std::optional<Key> keptKey;
    std::shared_ptr<const ReportRowSet> kept;
};

} // namespace velto
