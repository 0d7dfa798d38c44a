/*
 * Presents a window onto a computed report to a Qt view. show keeps the result, the visible
 * columns and the window's first row; data then turns a view row into a result row and finds the
 * text by the column's key. Each change is wrapped in a model reset, so that views discard their
 * old indexes and ask again.
 */
#include "features/reportes/report_table_model.h"

namespace velto {

namespace {

Qt::Alignment reportCellAlignment(const ReportColumn& column) {
    return Qt::AlignVCenter | (column.numeric ? Qt::AlignRight : Qt::AlignLeft);
}

} // namespace

ReportTableModel::ReportTableModel(QObject* parent)
    : QAbstractTableModel(parent) {}

void ReportTableModel::show(const ReportResult& shown, std::vector<ReportColumn> visible, qsizetype firstRow,
                            qsizetype rows) {
    beginResetModel();
    // The copy shares the row set and duplicates only the kept positions and the KPIs.
    result = shown;
    columns = std::move(visible);
    first = firstRow;
    // Limited to the rows that exist from firstRow on: 10 wanted from row 20 of 25 gives 5, and a
    // start past the end gives 0 instead of a negative count.
    count = std::clamp<qsizetype>(rows, 0, std::max<qsizetype>(shown.rowCount() - firstRow, 0));
    endResetModel();
}

void ReportTableModel::clear() {
    beginResetModel();
    result.reset();
    columns.clear();
    first = 0;
    count = 0;
    endResetModel();
}

// Cells have no children, so a valid parent must give 0 here and in columnCount.
int ReportTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(count);
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
    if (!result || !index.isValid() || index.row() >= count || index.column() >= int(columns.size()))
        return {};
    const ReportColumn& column = columns[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // Row 3 of a page that starts at 20 is row 23 of the result.
        return result->value(first + index.row(), column.key);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(reportCellAlignment(column));
    default:
        return {};
    }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const ReportColumn& column = columns[std::size_t(section)];
    if (role == Qt::DisplayRole)
        return column.label;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(reportCellAlignment(column));
    return {};
}

Qt::ItemFlags ReportTableModel::flags(const QModelIndex& index) const {
    // Rows are read, never picked.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

} // namespace velto
