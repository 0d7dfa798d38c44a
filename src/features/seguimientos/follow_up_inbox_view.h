#pragma once

#include "features/seguimientos/follow_up_inbox_model.h"

#include <QListView>
#include <optional>

namespace velto {

// Where a click on an inbox card lands.
enum class InboxAction { whatsApp, done };

// The inbox's follow-up cards in one list that grows to show them all (the page scrolls, not the list):
// the channel's icon, the title over "customer · due" (in the error colour once overdue), and at the
// right "Abrir WhatsApp" when offered and "Marcar realizado". Below 560 px the two show their icons
// alone. A click elsewhere on a card, or Enter, chooses its customer.
class FollowUpInboxView : public QListView {
    Q_OBJECT

public:
    static constexpr int cardHeight = 76;
    static constexpr int iconsOnlyBelow = 640;

    explicit FollowUpInboxView(QWidget* parent = nullptr);

    void showRows(std::vector<InboxRow> rows, const DateTime& now);
    FollowUpInboxModel& inbox() { return cards; }
    // The action's button on the row's card, in the viewport's coordinates; none when not offered.
    std::optional<QRect> actionRect(int row, InboxAction action) const;

signals:
    void customerChosen(const QString& customerId);
    void whatsAppChosen(const CustomerFollowUp& followUp);
    void doneChosen(const CustomerFollowUp& followUp);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseCustomer(int row);

    FollowUpInboxModel cards;
};

} // namespace velto
