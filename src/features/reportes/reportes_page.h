#pragma once

#include "features/reportes/report_columns.h"
#include "features/reportes/report_period.h"
#include "features/reportes/report_pipeline.h"
#include "menu/report_kind.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace velto {

class IconButton;
class PageHeader;
class ReportFiltersCard;
class ReportTableCard;
class VeltoStore;

// The business over a period: the overview's figures, or one report with its KPIs and a paged table
// that can be filtered, searched, sorted, narrowed to some columns and exported. It only reads the
// store; its state lives while it is open.
class ReportesPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int narrowBelow = 700;

    ReportesPage(VeltoStore& store, ReportKind kind, QWidget* parent = nullptr);
    ~ReportesPage() override;

    ReportKind report() const { return shownKind; }
    const ReportPeriod& period() const { return range; }
    // The result on screen; nothing for the overview.
    const std::optional<ReportResult>& result() const { return current; }
    ReportTableCard& table() const { return *tableCard; }

    // The bar's actions, also reached from its two buttons.
    QCoro::Task<> choosePeriod();
    QCoro::Task<> configureColumns();
    void exportShown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void showOverview();
    void showSummary(const ReportResult& shown);
    void clearBody();
    std::vector<ReportColumn> visible() const;
    // A change of what is looked at starts again on the first page.
    void requery();

    VeltoStore& store;
    ReportRowsCache cache;
    ReportKind shownKind;
    ReportPeriod range;
    ReportQuery query;
    HiddenReportColumns hidden;
    int rowsPerPage = 10;
    int pageIndex = 0;
    std::optional<ReportResult> current;

    PageHeader* header;
    IconButton* configureButton;
    IconButton* exportButton;
    QVBoxLayout* body;
    ReportFiltersCard* filters;
    QWidget* details;
    ReportTableCard* tableCard;
};

} // namespace velto
