/*
 * Takes a report from its source rows to the page on screen. ReportRowsCache holds the last set of
 * rows built and rebuilds it when the kind, period, clock minute or store changes. ReportRowSet
 * indexes those rows for searching and sorting, and remembers its orders and its last search
 * between queries. filterReport applies a query to the set and gives a ReportResult, which keeps
 * positions into the shared set instead of copies of rows. reportPage then works out which slice
 * of the kept rows a page shows.
 */
#include "features/reportes/report_pipeline.h"

#include "core/clock.h"
#include "data/store/velto_store.h"
#include "features/reportes/report_kind_rows.h"
#include "features/reportes/report_kinds.h"

#include <algorithm>
#include <numeric>

namespace velto {

namespace {

// This is the part of the cache key that ages. Expiry rows built in one minute are not reused in
// the next, while other kinds get no value and so match at any time.
std::optional<qint64> reportClockMinute(ReportKind kind) {
    if (!reportFollowsClock(kind))
        return std::nullopt;
    return now().microsecondsSinceEpoch() / 60'000'000;
}

QString reportRowCountText(qsizetype count) {
    return QString::number(count);
}

} // namespace

ReportRowSet::ReportRowSet(ReportRows rows)
    : ReportRowSet(rows.kind) {
    all.rows.reserve(rows.rows.size());
    for (ReportRow& row : rows.rows)
        append(std::move(row));
}

ReportRowSet::ReportRowSet(ReportKind kind)
    : all{kind, {}} {}

// Each distinct cell text is lowered and stored once, and rows refer to it by position, so a name
// repeated in 500 rows is searched once. Rows must all be added before the first sort or search,
// because appending does not refresh the remembered orders and matches.
void ReportRowSet::append(ReportRow row) {
    for (const QString& cell : row.cells) {
        auto known = textPositions.constFind(cell);
        if (known == textPositions.cend()) {
            known = textPositions.insert(cell, int(lowerTexts.size()));
            lowerTexts.push_back(cell.toLower());
        }
        rowTexts.push_back(*known);
    }
    // This marks the end of the row's cells and the start of the next row's: after a leading 0,
    // two rows of 3 cells give 0, 3, 6. matching() reads a row as the span between two
    // neighbouring entries.
    rowStarts.push_back(rowTexts.size());
    all.rows.push_back(std::move(row));
}

// Each key is sorted once and its order kept. The sort is stable, so rows with equal numbers stay
// in source order, and the numbers are read beforehand instead of in each comparison.
const std::vector<int>& ReportRowSet::ascendingBy(ReportSortKey key) const {
    std::optional<std::vector<int>>& order = orders[static_cast<std::size_t>(key)];
    if (!order) {
        std::vector<int> positions(all.rows.size());
        std::iota(positions.begin(), positions.end(), 0);
        std::vector<double> numbers(all.rows.size());
        for (std::size_t at = 0; at < numbers.size(); ++at)
            numbers[at] = all.rows[at].sortNumber(key);
        std::ranges::stable_sort(positions, [&](int a, int b) {
            return numbers[static_cast<std::size_t>(a)] < numbers[static_cast<std::size_t>(b)];
        });
        order = std::move(positions);
    }
    return *order;
}

// `wanted` has to be in lower case already, as the stored texts are. The returned reference shows
// the latest search only; the next call overwrites it.
const std::vector<char>& ReportRowSet::matching(const QString& wanted) const {
    // When the new search contains the last one, a text that failed before cannot match now. Going
    // from "ca" to "caf" rechecks only the texts and rows that had "ca"; going back to "c" scans
    // everything.
    const bool narrowing = !lastSearch.isEmpty() && wanted.contains(lastSearch);
    std::vector<char> textMatches(lowerTexts.size(), 0);
    for (std::size_t text = 0; text < lowerTexts.size(); ++text) {
        if (!narrowing || lastTextMatches[text])
            textMatches[text] = lowerTexts[text].contains(wanted);
    }
    std::vector<char> matches(all.rows.size(), 0);
    for (std::size_t row = 0; row < all.rows.size(); ++row) {
        if (narrowing && !lastMatches[row])
            continue;
        matches[row] = std::any_of(rowTexts.begin() + std::ptrdiff_t(rowStarts[row]),
                                   rowTexts.begin() + std::ptrdiff_t(rowStarts[row + 1]),
                                   [&](int text) { return textMatches[std::size_t(text)] != 0; });
    }
    lastSearch = wanted;
    lastTextMatches = std::move(textMatches);
    lastMatches = std::move(matches);
    return lastMatches;
}

// The KPIs are computed from the members because the parameters have already been moved from.
// Members are initialised in declaration order, so `source` and `kept` must be declared before
// `kpiCards`.
ReportResult::ReportResult(std::shared_ptr<const ReportRowSet> source, std::vector<int> kept)
    : source(std::move(source))
    , kept(std::move(kept))
    , kpiCards(reportKpis(this->source->rows(), this->kept)) {}

// `i` counts kept rows in display order, not source rows, and must be below the number kept.
const ReportRow& ReportResult::row(qsizetype i) const {
    return source->rows().rows[static_cast<std::size_t>(kept[static_cast<std::size_t>(i)])];
}

QString ReportResult::value(qsizetype i, const QString& key) const {
    return source->rows().value(row(i), key);
}

ReportResult filterReport(std::shared_ptr<const ReportRowSet> rows, const ReportQuery& query) {
    const ReportRows& all = rows->rows();
    const QString wanted = query.search.trimmed().toLower();
    // -1 turns the category test off, either because no category was picked or because this kind
    // ignores it. Otherwise the cell's text must equal the category exactly.
    const qsizetype categoryCell =
        query.category && filtersByCategory(all.kind) ? all.layout().cellOf(QStringLiteral("category")) : -1;
    const std::vector<char>* matches = wanted.isEmpty() ? nullptr : &rows->matching(wanted);
    const auto passes = [&](int at) {
        const auto position = static_cast<std::size_t>(at);
        if (matches && !(*matches)[position])
            return false;
        return categoryCell < 0 ||
               all.rows[position].cells[static_cast<std::size_t>(categoryCell)] == *query.category;
    };
    const std::vector<int>& ascending = rows->ascendingBy(query.sortKey);
    std::vector<int> kept;
    if (query.ascending) {
        std::ranges::copy_if(ascending, std::back_inserter(kept), passes);
    } else {
        // Runs of equal numbers keep their source order here too.
        const auto numberAt = [&](std::size_t at) {
            return all.rows[static_cast<std::size_t>(ascending[at])].sortNumber(query.sortKey);
        };
        // Descending order walks the ascending one from its end, a run of equal numbers at a time,
        // and copies each run forwards. For rows A, B, C, D with numbers 1, 2, 2, 3 this gives D,
        // B, C, A, where a plain reversal would swap B and C.
        std::size_t runEnd = ascending.size();
        while (runEnd > 0) {
            std::size_t runStart = runEnd - 1;
            while (runStart > 0 && !(numberAt(runStart - 1) < numberAt(runEnd - 1)))
                --runStart;
            std::copy_if(ascending.begin() + std::ptrdiff_t(runStart),
                         ascending.begin() + std::ptrdiff_t(runEnd), std::back_inserter(kept), passes);
            runEnd = runStart;
        }
    }
    return {std::move(rows), std::move(kept)};
}

// An index beyond the end is clamped to the last page, so a narrower filter cannot leave the
// screen on a page that no longer exists. With 45 rows, 20 per page and index 5 there are 3 pages,
// the index becomes 2 and the text is "41–45 de 45". No rows still make one page, with "0 de 0".
ReportPage reportPage(qsizetype rowCount, int pageIndex, int rowsPerPage) {
    const qsizetype size = std::max(rowsPerPage, 1);
    const int pageCount = std::max<int>(1, int((rowCount + size - 1) / size));
    const int index = std::clamp(pageIndex, 0, pageCount - 1);
    const qsizetype first = std::min<qsizetype>(index * size, rowCount);
    const qsizetype count = std::min(size, rowCount - first);
    const QString range =
        count == 0 ? QStringLiteral("0")
                   : reportRowCountText(first + 1) + QChar(0x2013) + reportRowCountText(first + count);
    return {first, count, index, pageCount, range + QStringLiteral(" de ") + reportRowCountText(rowCount)};
}

// A store change drops only the cache's own pointer. Results already handed out share ownership of
// the old set and remain readable.
ReportRowsCache::ReportRowsCache(VeltoStore& store)
    : store(store)
    , storeWatch(QObject::connect(&store, &VeltoStore::changed, [this] {
        keptKey.reset();
        kept.reset();
    })) {}

ReportRowsCache::~ReportRowsCache() {
    // The connected lambda holds `this`, so it must be cut off before the cache goes away, as the
    // store may live longer.
    QObject::disconnect(storeWatch);
}

// Only one set is kept, so going to another kind and back builds the rows again. A new search,
// category or sort reuses the set.
std::shared_ptr<const ReportRowSet> ReportRowsCache::rowsFor(ReportKind kind, const ReportPeriod& period) {
    if (!keptRows(kind, period))
        keep(kind, period, std::make_shared<const ReportRowSet>(reportKindRows(store, kind, period)));
    return kept;
}

std::shared_ptr<const ReportRowSet> ReportRowsCache::keptRows(ReportKind kind,
                                                              const ReportPeriod& period) const {
    return kept && keptKey == Key{kind, period, reportClockMinute(kind)} ? kept : nullptr;
}

void ReportRowsCache::keep(ReportKind kind, const ReportPeriod& period,
                           std::shared_ptr<const ReportRowSet> rows) {
    kept = std::move(rows);
    keptKey = Key{kind, period, reportClockMinute(kind)};
}

ReportResult ReportRowsCache::result(ReportKind kind, const ReportPeriod& period, const ReportQuery& query) {
    return filterReport(rowsFor(kind, period), query);
}

} // namespace velto
