#pragma once

#include <QWidget>

class QButtonGroup;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace velto {

class IconButton;
class IconGlyph;
class TicketLinesModel;
class VeltoGradientButton;
class VeltoStore;

// The open ticket as the cashier works it: customer, lines, currency and rate book, discount, points,
// total, and the buttons that empty, park or charge it. In the kiosk it is the customer's order review.
// It keeps nothing of its own: every change goes through the store.
class TicketPane : public QWidget {
    Q_OBJECT

public:
    TicketPane(VeltoStore& store, bool kiosk, QWidget* parent = nullptr);

    QListView& linesView() const { return *lines; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildLines();
    QWidget* buildBottom();
    void refresh();
    void refreshHeader();
    void refreshSwitches();
    void refreshTotals();
    void lessOf(int row);
    void moreOf(int row);
    void editQtyOf(int row);
    void charge();
    void suspend();

    VeltoStore& store;
    bool kiosk;
    QPushButton* customerRow;
    QLabel* customerTitle;
    QLabel* customerSubtitle;
    IconButton* opportunityButton = nullptr;
    TicketLinesModel* lineModel;
    QStackedWidget* linesStack;
    QListView* lines;
    QWidget* currencySwitch = nullptr;
    QButtonGroup* currencyGroup = nullptr;
    QWidget* bookSwitch = nullptr;
    QButtonGroup* bookGroup = nullptr;
    QLabel* rateLine = nullptr;
    QPushButton* discountButton = nullptr;
    QPushButton* pointsButton = nullptr;
    QLabel* discountLine;
    QLabel* totalLabel;
    IconButton* clearButton;
    IconButton* suspendButton = nullptr;
    VeltoGradientButton* chargeButton;
};

} // namespace velto
