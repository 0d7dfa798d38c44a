#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

namespace velto {

// Draws a row of the wide customer table: the bold name, the contact text, the fiscal data and the
// pencil of "Editar", with a 1 px divider under the row.
class CustomerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The wide table of customers: columns sharing the width 4:3:3 before the 48 px "Editar" column, and
// room below the last row so what floats over its end covers none. A click on the pencil asks for the
// editor, anywhere else in a row for the customer.
class CustomerTableView : public QTableView {
    Q_OBJECT

public:
    explicit CustomerTableView(QWidget* parent = nullptr);

signals:
    void openRequested(const QModelIndex& index);
    void editRequested(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void shareWidth();
    void styleHeader();
};

} // namespace velto
