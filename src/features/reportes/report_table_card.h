#pragma once

#include "features/reportes/report_columns.h"
#include "features/reportes/report_pipeline.h"

#include <QFrame>
#include <vector>

class QComboBox;
class QLabel;
class QTableView;

namespace velto {

class IconButton;
class ReportTableModel;

// The report's paged table: the visible columns, at least 145 px each and scrolling sideways when they
// do not fit, one page of rows, and under it the page size and the pager ("1–10 de 25").
class ReportTableCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int minimumColumnWidth = 145;

    explicit ReportTableCard(QWidget* parent = nullptr);

    // Shows the page `pageIndex` (moved onto the last page when there are fewer now).
    void show(const ReportResult& result, std::vector<ReportColumn> visible, int pageIndex, int rowsPerPage);
    int pageIndex() const { return page.index; }
    ReportTableModel& model() const { return *rows; }

signals:
    void pageChosen(int index);
    void rowsPerPageChosen(int rows);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitHeight();
    void fitColumns();

    ReportTableModel* rows;
    QTableView* table;
    QLabel* emptyLine;
    QComboBox* pageSize;
    QLabel* range;
    IconButton* previous;
    IconButton* next;
    ReportPage page;
};

} // namespace velto
