#pragma once

#include "features/reportes/report_columns.h"
#include "features/reportes/report_period.h"
#include "features/reportes/report_pipeline.h"
#include "features/reportes/report_rows_build.h"
#include "menu/report_kind.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>

class QLabel;
class QProgressBar;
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
    // Whether the rows are being built, a slice at each turn of the event loop, with the progress shown.
    bool isBuilding() const { return building.has_value(); }
    // How long one slice of a build may run; the first slice runs at once, so a small report shows
    // without waiting for the event loop.
    void setBuildSlice(std::chrono::nanoseconds budget) { slice = budget; }

    // The bar's actions, also reached from its two buttons.
    QCoro::Task<> choosePeriod();
    QCoro::Task<> configureColumns();
    void exportShown();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    // The rows of the report shown, kept or built at once; none while they are built in slices.
    std::shared_ptr<const ReportRowSet> rowsOrBuild();
    void continueBuild();
    void showProgress();
    void showOverview();
    void showSummary(const ReportResult& shown);
    void placeDetails();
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
    std::optional<ReportRowsBuild> building;
    QTimer nextSlice;
    std::chrono::nanoseconds slice = std::chrono::milliseconds(8);
    QProgressBar* progress = nullptr;

    PageHeader* header;
    IconButton* configureButton;
    IconButton* exportButton;
    QVBoxLayout* body;
    ReportFiltersCard* filters;
    QWidget* details;
    ReportTableCard* tableCard;
};

} // namespace velto
