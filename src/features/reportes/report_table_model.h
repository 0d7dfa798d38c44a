#pragma once

#include "features/reportes/report_columns.h"
#include "features/reportes/report_pipeline.h"

#include <QAbstractTableModel>
#include <optional>
#include <vector>

namespace velto {

// One page of a report as a table: only the rows of that page are ever asked for their cells, so a
// report of thousands of rows builds one page of them.
class ReportTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit ReportTableModel(QObject* parent = nullptr);

    // Shows rows [first, first + count) of the result under the visible columns.
    void show(const ReportResult& result, std::vector<ReportColumn> visible, qsizetype first,
              qsizetype count);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::optional<ReportResult> result;
    std::vector<ReportColumn> columns;
    qsizetype first = 0;
    qsizetype count = 0;
};

} // namespace velto
