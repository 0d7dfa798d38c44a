#pragma once

#include <QMargins>
#include <QWidget>

class QHBoxLayout;

namespace velto {

class ElidedLabel;
class PushedPage;

// A page's own row: its title with the page's actions at the end of the same row. Pushed over the
// window, the page is titled by the pushed page's bar: the actions join that bar and this row goes, so
// no empty band is left where the title was.
class PageHeader : public QWidget {
    Q_OBJECT

public:
    PageHeader(QMargins margins, QWidget* parent = nullptr);

    ElidedLabel& title() const { return *heading; }
    // An action at the end of the row, after those added before.
    void addAction(QWidget* action);
    // Hands the actions to the bar of the page pushed around this one and leaves the page.
    void joinBar(PushedPage& pushed);

private:
    ElidedLabel* heading;
    QWidget* actions;
    QHBoxLayout* actionRow;
};

} // namespace velto
