#pragma once

#include "features/reportes/report_kinds.h"
#include "features/reportes/report_period.h"
#include "features/reportes/report_row.h"

#include <QFrame>
#include <QStringList>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace velto {

class FlowLayout;
class IconButton;

// What the filters card shows.
struct ReportFiltersView {
    ReportKind kind = ReportKind::overview;
    std::vector<ReportKindChoice> kinds;
    ReportPeriod period;
    QStringList categories;
    std::optional<QString> category;
    ReportSortKey sortKey = ReportSortKey::date;
    bool ascending = false;
};

// The report selector, the period button, the search, the category and the sort of the reports screen.
// It tells what the user picked; the screen keeps the state and shows it back through show().
class ReportFiltersCard : public QFrame {
    Q_OBJECT

public:
    explicit ReportFiltersCard(QWidget* parent = nullptr);

    void show(const ReportFiltersView& view);
    // Narrow: each control on a line of its own, `lineWidth` wide (the card's inner width, worked out
    // by the screen so that it never follows the card's own size).
    void setNarrow(bool narrow, int lineWidth);
    static constexpr int padding = 12;
    QLineEdit& searchField() const { return *search; }

signals:
    void kindChosen(velto::ReportKind kind);
    void periodPressed();
    void searchChanged(const QString& text);
    // Empty for "Todas".
    void categoryChosen(const QString& category);
    void sortChosen(velto::ReportSortKey key);
    void directionToggled();

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitWidths();
    void paintIcons();

    QComboBox* kind;
    QWidget* kindBox;
    QPushButton* period;
    QLineEdit* search;
    QAction* searchIcon;
    QWidget* categoryBox;
    QComboBox* category;
    QWidget* sortBox;
    QComboBox* sort;
    IconButton* direction;
    FlowLayout* flow;
    bool narrow = false;
    int lineWidth = 0;
};

} // namespace velto
