#include "features/reportes/report_pipeline.h"

#include "core/clock.h"
#include "data/store/velto_store.h"
#include "features/reportes/report_kind_rows.h"
#include "features/reportes/report_kinds.h"

#include <algorithm>
#include <numeric>

namespace velto {

namespace {

bool reportRowMatches(const ReportRow& row, const QString& wanted) {
    if (!wanted.contains(reportSearchBreak))
        return row.searchText.contains(wanted);
    return std::ranges::any_of(row.cells,
                               [&](const QString& cell) { return cell.toLower().contains(wanted); });
}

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
    : all(std::move(rows)) {}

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

ReportResult::ReportResult(std::shared_ptr<const ReportRowSet> source, std::vector<int> kept)
    : source(std::move(source))
    , kept(std::move(kept))
    , kpiCards(reportKpis(this->source->rows(), this->kept)) {}

const ReportRow& ReportResult::row(qsizetype i) const {
    return source->rows().rows[static_cast<std::size_t>(kept[static_cast<std::size_t>(i)])];
}

QString ReportResult::value(qsizetype i, const QString& key) const {
    return source->rows().value(row(i), key);
}

ReportResult filterReport(std::shared_ptr<const ReportRowSet> rows, const ReportQuery& query) {
    const ReportRows& all = rows->rows();
    const QString wanted = query.search.trimmed().toLower();
    const qsizetype categoryCell =
        query.category && filtersByCategory(all.kind) ? all.layout().cellOf(QStringLiteral("category")) : -1;
    const auto passes = [&](int at) {
        const ReportRow& row = all.rows[static_cast<std::size_t>(at)];
        if (categoryCell >= 0 && row.cells[static_cast<std::size_t>(categoryCell)] != *query.category)
            return false;
        return wanted.isEmpty() || reportRowMatches(row, wanted);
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

ReportRowsCache::ReportRowsCache(VeltoStore& store)
    : store(store)
    , storeWatch(QObject::connect(&store, &VeltoStore::changed, [this] {
        keptKey.reset();
        kept.reset();
    })) {}

ReportRowsCache::~ReportRowsCache() {
    QObject::disconnect(storeWatch);
}

std::shared_ptr<const ReportRowSet> ReportRowsCache::rowsFor(ReportKind kind, const ReportPeriod& period) {
    const Key key{kind, period, reportClockMinute(kind)};
    if (!kept || keptKey != key) {
        kept = std::make_shared<const ReportRowSet>(reportKindRows(store, kind, period));
        keptKey = key;
    }
    return kept;
}

ReportResult ReportRowsCache::result(ReportKind kind, const ReportPeriod& period, const ReportQuery& query) {
    return filterReport(rowsFor(kind, period), query);
}

} // namespace velto
