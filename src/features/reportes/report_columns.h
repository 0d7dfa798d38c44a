#pragma once

#include "menu/report_kind.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace velto {

// One column of a report: the key of its cells, its header and whether it holds numbers (right-aligned
// in the table, written as they are in the export).
struct ReportColumn {
    QString key;
    QString label;
    bool numeric = false;
};

// What a report kind shows: its title, its columns in display order and the keys its rows hold that no
// column shows (searched all the same). A row's cells follow the columns, then those keys.
struct ReportLayout {
    QString title;
    std::vector<ReportColumn> columns;
    QStringList unshownKeys;

    qsizetype cellCount() const { return qsizetype(columns.size()) + unshownKeys.size(); }
    // The position of the key among a row's cells; -1 when the rows have no such key.
    qsizetype cellOf(const QString& key) const;
};

// The layout of a kind; the overview's is empty (no title, no columns).
const ReportLayout& reportLayout(ReportKind kind);

// The columns in their order without the hidden ones: what the table and the export show.
std::vector<ReportColumn> visibleColumns(const std::vector<ReportColumn>& columns,
                                         const QSet<QString>& hidden);

// The hidden column keys of every kind; each kind's set starts empty and is changed alone.
class HiddenReportColumns {
public:
    const QSet<QString>& of(ReportKind kind) const;
    void set(ReportKind kind, QSet<QString> hidden);

private:
    std::array<QSet<QString>, 12> hiddenByKind;
};

// The column chooser's working copy of one kind's hidden set: ticking shows a column, unticking hides
// it unless it is the last one shown. Applying it hands back the copy; cancelling drops it.
class ReportColumnChoice {
public:
    ReportColumnChoice(std::vector<ReportColumn> columns, QSet<QString> hidden);

    const std::vector<ReportColumn>& columns() const { return all; }
    bool isShown(const QString& key) const { return !hiddenKeys.contains(key); }
    // Answers whether the column is shown afterwards.
    bool setShown(const QString& key, bool shown);
    const QSet<QString>& hidden() const { return hiddenKeys; }

private:
    qsizetype shownCount() const;

    std::vector<ReportColumn> all;
    QSet<QString> hiddenKeys;
};

} // namespace velto
