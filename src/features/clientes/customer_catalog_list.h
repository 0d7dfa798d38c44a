#pragma once

#include <QWidget>

class QLabel;
class QStackedLayout;

namespace velto {

class CustomerCardView;
class CustomerListModel;
class CustomerTableView;

// The body of the customers page: the filtered customers as a table in a card from 720 px of its own
// width, as cards below, or a centred note when none passes the search.
class CustomerCatalogList : public QWidget {
    Q_OBJECT

public:
    static constexpr int tableFrom = 720;

    CustomerCatalogList(CustomerListModel& model, QWidget* parent = nullptr);

    bool showsTable() const;
    bool showsCards() const;
    bool showsEmptyNote() const;
    CustomerTableView* table() const { return tableView; }
    CustomerCardView* cards() const { return cardView; }

signals:
    void openRequested(const QString& customerId);
    void editRequested(const QString& customerId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void choose();

    CustomerListModel& model;
    QStackedLayout* stack;
    QWidget* tableCard;
    CustomerTableView* tableView;
    CustomerCardView* cardView;
    QLabel* emptyNote;
};

} // namespace velto
