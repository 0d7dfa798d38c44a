#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <vector>

class QListView;

namespace velto {

// One card of the hub's lists: a bold title over its subtitle, with a trailing text or icon.
struct HubRow {
    // Which theme colour a trailing text or icon takes.
    enum class Tone { primary, error, tertiary, plain };

    QString title{};
    QString subtitle{};
    QString trailing{};
    QString trailingIcon{};
    Tone tone = Tone::plain;
    // A row that asks to be looked at: tinted with the error colour.
    bool flagged = false;
};

// The rows of one hub list; the view builds only those it shows.
class HubRowsModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { subtitleRole = Qt::UserRole + 1, trailingRole, flaggedRole };

    using QAbstractListModel::QAbstractListModel;

    void setRows(std::vector<HubRow> rows);
    const HubRow& rowAt(int row) const { return rows.at(static_cast<std::size_t>(row)); }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<HubRow> rows;
};

class HubRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit HubRowDelegate(const HubRowsModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const HubRowsModel& model;
};

// A list view over the model, painted by the delegate, that scrolls only up and down.
QListView* hubListView(HubRowsModel& model, QWidget* parent);

} // namespace velto
