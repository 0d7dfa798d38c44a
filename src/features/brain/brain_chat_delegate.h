#pragma once

#include <QRect>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace velto {

class BrainChatModel;
struct ChatRow;

// Where the parts of one chat row lie in its box.
struct ChatRowLayout {
    // The bubble and the text inside it; empty for rows without one.
    QRect bubble;
    QRect text;
    // The small "Velto" over a reply's text or a recommendation's card.
    QRect label;
    // The reply's "Ver detalle"; empty when it has no route.
    QRect detail;
    // The row's card; empty when it has none.
    QRect card;
    int height = 0;
};

// Paints the chat's rows (the hint, the bubbles of questions and replies, the "Velto" over a card) and
// places each row's card below its bubble. Bubbles are at most 520 wide on a window from 700 wide.
class BrainChatDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int bubbleMaxWidth = 520;
    static constexpr int cardMaxWidth = 600;

    BrainChatDelegate(const BrainChatModel& model, QAbstractItemView& view);

    ChatRowLayout layoutOf(const ChatRow& row, const QRect& box, const QFont& font) const;
    // The width the view lays its rows out at now.
    int rowWidth() const;
    // Records the height of a row's card as made at `width`; lays the row out again when it changed.
    void setCardHeight(const QModelIndex& index, int width, int height);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void detailClicked(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool wideWindow() const;

    const BrainChatModel& chat;
    QAbstractItemView& view;
};

} // namespace velto
