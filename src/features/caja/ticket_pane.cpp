/*
 * Builds the ticket view once, in the constructor, and from then on updates its widgets from the
 * store. Clicks and keys either change the store directly or open a picker or dialog that is
 * handed the store; the store's changed signal is what leads back to refresh(). Row numbers from
 * the list are used as cart indexes, which holds because the line model keeps the cart's order. In
 * the kiosk several widgets are not created and their pointers stay null, so the refresh methods
 * test the flag or the pointer before touching them.
 */
#include "features/caja/ticket_pane.h"

#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/caja/kiosk_routines.h"
#include "features/caja/payment_dialog.h"
#include "features/caja/ticket_dialogs.h"
#include "features/caja/ticket_line_delegate.h"
#include "features/caja/ticket_lines_model.h"
#include "features/caja/ticket_pickers.h"
#include "features/caja/ticket_sheet.h"
#include "theme/velto_theme.h"
#include "widgets/floating_cover.h"
#include "widgets/foot_control.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/read_figure.h"
#include "widgets/message_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/segment_choice.h"
#include "widgets/shown_refresh.h"
#include "widgets/velto_gradient_button.h"

#include <QButtonGroup>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {

// The lines keep room for about two of them; a window too short for that and the foot scrolls the pane.
constexpr int shortestLines = 150;

// Fixed at four decimals, so 18.5 reads "18.5000".
QString rateText(double rate) {
    return QString::number(rate, 'f', 4);
}

// A pixelSize of 0 keeps the size the label has from its parent; only the weight changes.
QLabel* boldLabel(QWidget* parent, int pixelSize = 0) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setBold(true);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// The first case that fits wins: a prospect returns before its price list is looked up, so it
// reads as a prospect even with a list assigned. An id that finds no list falls through to the
// base price text.
QString subtitleOf(const VeltoStore& store, const std::optional<Customer>& customer) {
    if (!customer)
        return QStringLiteral("Toca para elegir cliente");
    if (customer->isProspect)
        return QStringLiteral("Prospecto · al cobrar pasa a cliente");
    if (const std::optional<PriceList> list = store.priceListById(customer->defaultPriceListId))
        return QStringLiteral("Lista: ") + list->name + QStringLiteral(" · ") +
               countText(static_cast<qint64>(customer->productPriceRules.size()), u"excepción",
                         u"excepciones");
    return QStringLiteral("Cliente · precio base");
}

} // namespace

// The builders create the widgets that refresh() dereferences without a null test, such as the
// list, its model and the total, so they must all have run before the first refresh().
TicketPane::TicketPane(VeltoStore& store, bool kiosk, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , kiosk(kiosk) {
    setObjectName(QStringLiteral("ticketPane"));
    auto* content = new QWidget;
    content->setProperty("veltoRole", QStringLiteral("page"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(buildHeader());
    auto* divider = new QFrame(content);
    divider->setProperty("veltoRole", QStringLiteral("divider"));
    column->addWidget(divider);
    column->addWidget(buildLines(), 1);
    column->addWidget(buildBottom());

    scrollPageOver(*this, content);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Fills the pane from the present state, without waiting for the store's first change.
    refresh();
}

// The row is itself a button with the labels and icons laid out inside it. In the kiosk it is
// plain display: nothing is connected to it and it takes no focus, and opportunityButton stays
// null.
QWidget* TicketPane::buildHeader() {
    customerRow = new QPushButton;
    customerRow->setObjectName(QStringLiteral("ticketCustomerRow"));
    customerRow->setFlat(true);
    customerRow->setMinimumHeight(56);
    customerRow->setFocusPolicy(kiosk ? Qt::NoFocus : Qt::StrongFocus);
    auto* row = new QHBoxLayout(customerRow);
    row->setContentsMargins(8, 6, 8, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    customerTitle = boldLabel(customerRow);
    customerTitle->setObjectName(QStringLiteral("ticketCustomerTitle"));
    customerSubtitle = new QLabel(customerRow);
    customerSubtitle->setObjectName(QStringLiteral("ticketCustomerSubtitle"));
    customerSubtitle->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(customerTitle);
    texts->addWidget(customerSubtitle);
    row->addLayout(texts, 1);
    if (kiosk) {
        row->addWidget(new IconGlyph(QStringLiteral("shopping_bag"), 24, mutedTone, customerRow));
        return customerRow;
    }
    // A button inside the row's button: a click on it picks an opportunity, a click elsewhere on
    // the row picks the customer. refreshHeader() decides whether it shows.
    opportunityButton =
        new IconButton(QStringLiteral("work_history"), QStringLiteral("Recuperar oportunidad"), customerRow);
    opportunityButton->setObjectName(QStringLiteral("recoverOpportunity"));
    connect(opportunityButton, &IconButton::clicked, this, [this] { pickTicketOpportunity(this, store); });
    row->addWidget(opportunityButton);
    row->addWidget(new IconGlyph(QStringLiteral("person"), 24, mutedTone, customerRow));
    connect(customerRow, &QPushButton::clicked, this, [this] { pickTicketCustomer(this, store); });
    return customerRow;
}

QWidget* TicketPane::buildLines() {
    linesStack = new QStackedWidget;
    // Grows the minimum height with the font but never below the base: a 21 px font gives 1.5 and
    // so 225 px, while a 12 px font gives about 0.86, which is raised to 1 and keeps 150 px. It is
    // measured once, while building.
    const double textScale = QFontInfo(font()).pixelSize() / 14.0;
    linesStack->setMinimumHeight(static_cast<int>(shortestLines * std::max(1.0, textScale)));
    auto* empty = new QLabel(QStringLiteral("Toca un artículo para vender"), linesStack);
    empty->setObjectName(QStringLiteral("emptyTicket"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setProperty("veltoRole", QStringLiteral("muted"));
    lineModel = new TicketLinesModel(store, kiosk, this);
    lines = new QListView(linesStack);
    lines->setObjectName(QStringLiteral("ticketLines"));
    lines->setFrameShape(QFrame::NoFrame);
    lines->setModel(lineModel);
    // The view opens no editor of its own; quantities are edited through editQtyOf().
    lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lines take the list's width: a scroll bar showing up narrows them instead of pushing them sideways.
    lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the items out again when the view is resized, which the narrowing by a scroll bar
    // depends on.
    lines->setResizeMode(QListView::Adjust);
    lines->viewport()->setAutoFillBackground(false);
    keepEndClearOfFloats(*lines);
    // Key presses go to the list while it has the focus, so eventFilter() has to sit on the list
    // to see them first.
    lines->installEventFilter(this);
    auto* delegate = new TicketLineDelegate(*lineModel, lines);
    lines->setItemDelegate(delegate);
    // The store changes under the view, so the step waits for the click to be done with.
    connect(
        delegate, &TicketLineDelegate::partClicked, this,
        [this](int row, TicketLineDelegate::Part part) {
            // The call arrives queued, so the cart may have changed since the click and the row
            // may be gone; lessOf() and moreOf() check it against the cart again.
            switch (part) {
            case TicketLineDelegate::Part::minus:
                lessOf(row);
                break;
            case TicketLineDelegate::Part::plus:
                moreOf(row);
                break;
            case TicketLineDelegate::Part::qty:
                editQtyOf(row);
                break;
            }
        },
        Qt::QueuedConnection);
    // The order sets the page numbers refresh() relies on: 0 is the hint for an empty ticket, 1 is
    // the list.
    linesStack->addWidget(empty);
    linesStack->addWidget(lines);
    return linesStack;
}

// Outside the kiosk this adds the currency and book switches, the rate line, discount, points and
// suspend; in the kiosk those pointers stay null. The total, the discount line, the clear button
// and the charge button exist in both.
QWidget* TicketPane::buildBottom() {
    auto* bottom = new QWidget;
    markAsFootControl(*bottom);
    auto* column = new QVBoxLayout(bottom);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!kiosk) {
        // Each segment's id is the enum's own value, which the click handler casts back and
        // refreshSwitches() uses to mark the chosen one. A new currency needs a segment here with
        // its value.
        currencySwitch = segmentRow(currencyGroup, QStringLiteral("currency"),
                                    {{QStringLiteral("Pesos"), static_cast<int>(MoneyCurrency::mxn)},
                                     {QStringLiteral("Dólares"), static_cast<int>(MoneyCurrency::usd)}},
                                    bottom);
        // idClicked reports clicks, not buttons checked from code, so marking the stored choice
        // does not by itself write it back.
        connect(currencyGroup, &QButtonGroup::idClicked, this, [this](int id) {
            runGuarded(*this, [this, id] { store.setTicketCurrency(static_cast<MoneyCurrency>(id)); });
        });
        bookSwitch = segmentRow(bookGroup, QStringLiteral("book"),
                                {{QStringLiteral("TC interno"), static_cast<int>(FxBook::internal)},
                                 {QStringLiteral("TC DOF"), static_cast<int>(FxBook::dof)}},
                                bottom);
        connect(bookGroup, &QButtonGroup::idClicked, this, [this](int id) {
            runGuarded(*this, [this, id] { store.setTicketFxBook(static_cast<FxBook>(id)); });
        });
        rateLine = new QLabel(bottom);
        rateLine->setObjectName(QStringLiteral("rateLine"));
        rateLine->setProperty("veltoRole", QStringLiteral("muted"));
        rateLine->setWordWrap(true);
        QFont small = rateLine->font();
        small.setPixelSize(12);
        rateLine->setFont(small);
        column->addWidget(currencySwitch);
        column->addWidget(bookSwitch);
        column->addWidget(rateLine);
    }

    auto* totals = new QHBoxLayout;
    auto* totalCaption = new QLabel(QStringLiteral("Total"), bottom);
    totals->addWidget(totalCaption);
    if (!kiosk) {
        discountButton = new QPushButton(QStringLiteral("Desc."), bottom);
        discountButton->setObjectName(QStringLiteral("discountButton"));
        discountButton->setProperty("veltoRole", QStringLiteral("text"));
        connect(discountButton, &QPushButton::clicked, this, [this] { askDiscount(this, store); });
        pointsButton = new QPushButton(bottom);
        pointsButton->setObjectName(QStringLiteral("pointsButton"));
        pointsButton->setProperty("veltoRole", QStringLiteral("text"));
        connect(pointsButton, &QPushButton::clicked, this, [this] { askLoyaltyPoints(this, store); });
        totals->addWidget(discountButton);
        totals->addWidget(pointsButton);
    }
    totals->addStretch(1);
    auto* amounts = new QVBoxLayout;
    discountLine = new QLabel(bottom);
    discountLine->setObjectName(QStringLiteral("discountLine"));
    discountLine->setAlignment(Qt::AlignRight);
    discountLine->setProperty("veltoRole", QStringLiteral("muted"));
    totalLabel = boldLabel(bottom, 26);
    totalLabel->setObjectName(QStringLiteral("ticketTotal"));
    totalLabel->setAlignment(Qt::AlignRight);
    markAsReadFigure(*totalLabel);
    amounts->addWidget(discountLine);
    amounts->addWidget(totalLabel);
    totals->addLayout(amounts);
    column->addLayout(totals);

    auto* buttons = new QHBoxLayout;
    clearButton = new IconButton(QStringLiteral("delete_outline"), QStringLiteral("Vaciar"), bottom);
    clearButton->setObjectName(QStringLiteral("clearTicket"));
    connect(clearButton, &IconButton::clicked, this,
            [this] { runGuarded(*this, [this] { store.clearCart(); }); });
    buttons->addWidget(clearButton);
    if (!kiosk) {
        suspendButton = new IconButton(QStringLiteral("pause"), QStringLiteral("Suspender"), bottom);
        suspendButton->setObjectName(QStringLiteral("suspendTicket"));
        connect(suspendButton, &IconButton::clicked, this, &TicketPane::suspend);
        buttons->addWidget(suspendButton);
    }
    // Only the caption is settled here. What a press does is set by refreshTotals(), as it depends
    // on the cart having lines.
    chargeButton =
        new VeltoGradientButton(kiosk ? QStringLiteral("Continuar") : QStringLiteral("Cobrar"), {}, bottom);
    chargeButton->setObjectName(QStringLiteral("chargeButton"));
    buttons->addWidget(chargeButton, 1);
    column->addLayout(buttons);
    return bottom;
}

// Reads the store afresh each time the pane is shown, so changes made while it was hidden are
// picked up.
void TicketPane::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

// Gives the keyboard the three steps the mouse has on a line: minus, plus and, with Enter, the
// quantity. They act on the list's current line; without one, as on an empty ticket, the event
// goes on unhandled. Returning true keeps the key from the list, which would otherwise also act on
// it.
bool TicketPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lines || event->type() != QEvent::KeyPress || !lines->currentIndex().isValid())
        return QWidget::eventFilter(watched, event);
    const int row = lines->currentIndex().row();
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Minus:
        lessOf(row);
        return true;
    case Qt::Key_Plus:
        moreOf(row);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        editQtyOf(row);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// The current row is read before the model resets, because a reset drops the view's current index.
// It is then put back within the new range: with row 4 current and three lines left, clamp(4, 0,
// 2) gives row 2. An invalid index reads as row -1 and becomes 0. Without this the keys in
// eventFilter() would have no line to act on after a change.
void TicketPane::refresh() {
    const int current = lines->currentIndex().row();
    // Compared with the count after the reset to tell an added line from a changed or removed one:
    // going from 2 to 3 scrolls to the end, while 3 to 2 or an unchanged 3 does not.
    const int countBefore = lineModel->rowCount();
    lineModel->refresh();
    const int count = lineModel->rowCount();
    if (count > 0)
        lines->setCurrentIndex(lineModel->index(std::clamp(current, 0, count - 1)));
    linesStack->setCurrentIndex(count > 0 ? 1 : 0);
    // A line just added is the one the cashier looks for: it shows whole, above what floats over the
    // list's end, rather than below the fold or under the assistant's button.
    if (count > countBefore)
        QTimer::singleShot(0, lines, &QListView::scrollToBottom);
    refreshHeader();
    refreshSwitches();
    refreshTotals();
}

void TicketPane::refreshHeader() {
    const std::optional<Customer>& customer = store.state().ticket.ticketCustomer;
    // Must return before the lines below, since opportunityButton is null in the kiosk.
    if (kiosk) {
        customerTitle->setText(QStringLiteral("Tu pedido"));
        customerSubtitle->setText(QStringLiteral("Revisa los artículos antes de enviarlo"));
        return;
    }
    customerTitle->setText(customer ? customer->name : QStringLiteral("Cliente de mostrador"));
    customerSubtitle->setText(subtitleOf(store, customer));
    // The customer is tested first, so its id is read only when there is one.
    opportunityButton->setVisible(customer && hasOpenOpportunity(store, customer->id));
}

// Marks the stored currency and book and words the rate line. An administrator reads both rates,
// the one of the chosen book first; anyone else reads only the internal rate.
void TicketPane::refreshSwitches() {
    if (kiosk)
        return;
    const OpenTicket& ticket = store.state().ticket;
    const ExchangeRates& rates = store.state().rates;
    showChosenSegment(*currencyGroup, static_cast<int>(ticket.ticketCurrency));
    const bool admin = isSignedInAdmin(store);
    // The book is offered only to an administrator and only on a dollar ticket; the stored choice
    // is still marked while the switch is hidden.
    bookSwitch->setVisible(admin && ticket.ticketCurrency == MoneyCurrency::usd);
    showChosenSegment(*bookGroup, static_cast<int>(ticket.ticketFxBook));
    if (!admin)
        rateLine->setText(QStringLiteral("TC interno %1 · sólo el administrador puede cambiarlo")
                              .arg(rateText(rates.usdRate)));
    else if (ticket.ticketFxBook == FxBook::dof)
        rateLine->setText(QStringLiteral("Calculo DOF %1  interno %2")
                              .arg(rateText(rates.dofRate), rateText(rates.usdRate)));
    else
        rateLine->setText(QStringLiteral("Calculo interno %1  DOF factura %2")
                              .arg(rateText(rates.usdRate), rateText(rates.dofRate)));
}

// Also decides what can be pressed: an empty cart disables discount, points, clear and suspend,
// and takes the charge button's action away.
void TicketPane::refreshTotals() {
    const OpenTicket& ticket = store.state().ticket;
    const bool hasLines = !ticket.cart.empty();
    const MoneyCurrency currency = ticket.ticketCurrency;
    const double rate = store.rateFor(ticket.ticketFxBook);
    if (!kiosk) {
        discountButton->setEnabled(hasLines);
        const std::optional<Customer>& customer = ticket.ticketCustomer;
        // Tests the customer before reading its points, and the same flag guards the text below,
        // so the customer is not dereferenced when there is none.
        const bool points = store.settings().loyaltyEnabled && customer && customer->loyaltyPoints > 0;
        pointsButton->setVisible(points);
        pointsButton->setEnabled(hasLines);
        if (points)
            pointsButton->setText(QStringLiteral("Pts %1").arg(customer->loyaltyPoints));
    }
    // The discount comes in pesos and is converted here, whereas cartTotal() is printed in the
    // ticket's currency as it comes.
    const double discountMxn = store.cartDiscountMxn();
    const bool dollars = currency == MoneyCurrency::usd;
    // A peso ticket needs no rate. A dollar one divides by it, so without a rate above 0 the line
    // stays hidden: 180 pesos at 18 read as 10 dollars, and at 0 nothing is divided.
    const bool showDiscount = discountMxn > 0 && (!dollars || rate > 0);
    discountLine->setVisible(showDiscount);
    if (showDiscount)
        discountLine->setText(QStringLiteral("Desc. -") +
                              moneyOf(currency, dollars ? discountMxn / rate : discountMxn));
    // A dollar ticket without a rate has no total to show.
    totalLabel->setText(dollars && rate <= 0 ? moneyOf(currency, 0) : moneyOf(currency, store.cartTotal()));
    clearButton->setEnabled(hasLines);
    // Null in the kiosk, which has no suspend button.
    if (suspendButton != nullptr)
        suspendButton->setEnabled(hasLines);
    // With no lines the button is handed an empty function, so it cannot reach charge().
    chargeButton->setAction(hasLines ? std::function<void()>([this] { charge(); }) : std::function<void()>());
}

// Takes one unit off a line, so 3 becomes 2. A line with serial numbers goes straight to 0, since
// a bare count could not say which serial to give up. A row outside the cart is ignored.
void TicketPane::lessOf(int row) {
    const std::vector<CartLine>& cart = store.state().ticket.cart;
    if (row < 0 || row >= std::ssize(cart))
        return;
    const CartLine& line = cart[static_cast<std::size_t>(row)];
    const double qty = line.serialIds.isEmpty() ? line.qty - 1 : 0;
    // The quantity is captured by value: the line is a reference into the cart that this very call
    // changes.
    runGuarded(*this, [this, row, qty] { store.setCartLineQty(row, qty); });
}

// Adds one unit, except on a line with serial numbers, where another unit would have no serial to
// go with it. The range test comes first, so the cart is not indexed with a row it lacks.
void TicketPane::moreOf(int row) {
    const std::vector<CartLine>& cart = store.state().ticket.cart;
    if (row < 0 || row >= std::ssize(cart) || !cart[static_cast<std::size_t>(row)].serialIds.isEmpty())
        return;
    const double qty = cart[static_cast<std::size_t>(row)].qty + 1;
    runGuarded(*this, [this, row, qty] { store.setCartLineQty(row, qty); });
}

void TicketPane::editQtyOf(int row) {
    editCartQty(this, store, row);
}

void TicketPane::charge() {
    if (kiosk)
        chooseKioskPayment(this, store);
    else
        payTicket(this, store);
}

// The message comes after suspendCart() in the same guarded call, so if that throws, nothing
// announces a suspended ticket.
void TicketPane::suspend() {
    runGuarded(*this, [this] {
        store.suspendCart();
        showMessage(this, QStringLiteral("Cuenta suspendida"));
    });
}

} // namespace velto
