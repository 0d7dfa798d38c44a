#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <functional>
#include <vector>

namespace velto {

class BrainChatDelegate;
class BrainChatModel;
struct ChatRow;

// The conversation: a list over the chat's rows whose bubbles the delegate paints. A row's card is a
// widget made only while the row is in view (or next to it) and dropped when it leaves, so a
// conversation of any length holds a few cards. Enter on a reply opens its detail, as its "Ver detalle"
// does; Ctrl+C copies the text of the row the keyboard stands on.
class BrainChatView : public QListView {
    Q_OBJECT

public:
    // Makes the card of a row that has one; the view places it and takes it.
    using CardMaker = std::function<QWidget*(const ChatRow& row)>;

    BrainChatView(BrainChatModel& model, CardMaker makeCard, QWidget* parent = nullptr);

    // The rows whose cards are made now, in no particular order.
    std::vector<int> rowsWithCards() const;
    // Shows the end of the conversation, and keeps it shown while the rows there settle (cards made and
    // measured) until the user scrolls.
    void scrollToEnd();

signals:
    void detailRequested(const QString& route);

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the cards of the rows in view and drops those of the rows that left it.
    void followView();
    void dropCard(const QModelIndex& index);
    void measureCard(const QModelIndex& index, QWidget& card);
    void dropChangedCards(const QModelIndex& first, const QModelIndex& last);
    void openDetailOf(int row);

    BrainChatModel& chat;
    CardMaker makeCard;
    BrainChatDelegate* delegate;
    std::vector<QPersistentModelIndex> carded;
    bool following = false;
    bool keptAtEnd = false;
    bool pinning = false;
};

} // namespace velto
