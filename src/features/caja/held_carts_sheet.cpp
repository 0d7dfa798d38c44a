/*
 * Shows the held carts in a dialog and carries out what the user picks there. A click on a row
 * part and a key on the current row both end in the same handler: discarding acts at once on the
 * store, while opening only notes the cart's id and closes the sheet, and the cart is resumed
 * after that. While the sheet is open, each change signal of the store refreshes the rows, the
 * list's height and what is visible. The store is used across the wait, so it has to outlive the
 * coroutine.
 */
#include "features/caja/held_carts_sheet.h"

#include "data/store/velto_store.h"
#include "features/caja/held_cart_delegate.h"
#include "features/caja/held_carts_model.h"
#include "features/facturas/invoice_action_button.h"
#include "widgets/failure_text.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_glyph.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace velto {

namespace {

constexpr int heldCartsSheetWidth = 480;

// Plain pointers to widgets and a model that belong to the sheet's body. The struct is copied into
// the handlers, which are tied to the sheet so that they stop with it.
struct SheetParts {
    HeldCartsModel* model;
    QListView* list;
    QWidget* empty;
    QPushButton* suspend;
};

QWidget* emptyState(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("heldCartsEmpty"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 16, 0, 16);
    column->setSpacing(8);
    column->addWidget(new IconGlyph(QStringLiteral("pause_circle_outline"), 56, mutedTone, box), 0,
                      Qt::AlignHCenter);
    auto* text = new QLabel(QStringLiteral("Ninguna cuenta en espera"), box);
    text->setObjectName(QStringLiteral("heldCartsEmptyText"));
    text->setProperty("veltoRole", QStringLiteral("muted"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    return box;
}

SheetParts buildParts(QVBoxLayout& column, const VeltoStore& store, QWidget* body) {
    SheetParts parts{};
    parts.model = new HeldCartsModel(store, body);
    parts.list = new QListView(body);
    parts.list->setObjectName(QStringLiteral("heldCartsList"));
    parts.list->setFrameShape(QFrame::NoFrame);
    // The view may measure one row and use that for the rest, which holds because the delegate's
    // size hint does not depend on the row.
    parts.list->setUniformItemSizes(true);
    parts.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    parts.list->setModel(parts.model);
    parts.empty = emptyState(body);
    parts.suspend = new InvoiceActionButton(QStringLiteral("Suspender cuenta actual"),
                                            QStringLiteral("pause"), QStringLiteral("text"), body);
    parts.suspend->setObjectName(QStringLiteral("suspendCurrentTicket"));
    column.addWidget(parts.list);
    column.addWidget(parts.empty);
    column.addWidget(parts.suspend, 0, Qt::AlignLeft);
    return parts;
}

// The list takes the room of its rows, at most half the window; more rows scroll.
int listHeight(const QListView& list, int windowHeight) {
    // The first row's height stands for the others. Three rows of 64 without a frame ask for 192,
    // which a window 300 high cuts to 150. With no rows the height is 0, as there is no row to
    // measure.
    const int rows = list.model()->rowCount();
    const int natural = rows == 0 ? 0 : rows * list.sizeHintForRow(0) + 2 * list.frameWidth();
    return std::min(natural, windowHeight / 2);
}

// Brings the sheet in line with the store, keeping the row the user stands on where it still is.
void follow(const SheetParts& parts, const VeltoStore& store, const QWidget& window) {
    // The id is read before the refresh, because the model's reset clears the current index and
    // row numbers may shift.
    const QModelIndex current = parts.list->currentIndex();
    const QString currentId = current.isValid() ? parts.model->rowAt(current.row()).id : QString();
    parts.model->refresh();
    const int count = parts.model->rowCount();
    // If the cart is gone, the selection stays at the same place or moves to the new last row:
    // discarding row 2 of three leaves two, so row 1 becomes current. The loop below overrides
    // this when the id is still listed.
    int row = current.isValid() ? std::min(current.row(), count - 1) : 0;
    for (int at = 0; at < count; ++at) {
        if (parts.model->rowAt(at).id == currentId)
            row = at;
    }
    if (count > 0)
        parts.list->setCurrentIndex(parts.model->index(row, 0));
    parts.list->setVisible(count > 0);
    parts.list->setFixedHeight(listHeight(*parts.list, window.height()));
    parts.empty->setVisible(count == 0);
    // Parking is offered only when the open ticket has something in its cart.
    parts.suspend->setVisible(!store.state().ticket.cart.empty());
}

} // namespace

QCoro::Task<> showHeldCartsSheet(QWidget& context, VeltoStore& store) {
    // The page and its window may be destroyed while the sheet is open, so they are held by
    // pointers that turn null.
    const QPointer<QWidget> screen(&context);
    const QPointer<QWidget> window(context.window());

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const SheetParts parts = buildParts(*column, store, body);
    auto* delegate = new HeldCartDelegate(*parts.model, body);
    parts.list->setItemDelegate(delegate);
    reserveDialogWidth(*column, heldCartsSheetWidth);
    // Fills in selection, height and visibility before the dialog is built around the body.
    follow(parts, store, *window);

    const QPointer<ResponsiveDialog> sheet =
        new ResponsiveDialog(&context, QStringLiteral("Pedidos y cuentas en espera"), body);
    sheet->setObjectName(QStringLiteral("heldCartsSheet"));
    // The held cart to open once the sheet has closed.
    const auto chosen = std::make_shared<QString>();
    // The row is checked against the model as it is now, since the list may have shrunk since it
    // was drawn.
    const auto act = [&store, parts, chosen, dialog = sheet.data()](int row, HeldCartDelegate::Part part) {
        if (row < 0 || row >= parts.model->rowCount())
            return;
        // A copy, not a reference: discarding can make the store signal a change, and the refresh
        // that follows replaces the rows.
        const QString id = parts.model->rowAt(row).id;
        if (part == HeldCartDelegate::Part::open) {
            *chosen = id;
            // Opening waits until the sheet has closed, so that the resumed ticket and its
            // messages do not appear beneath it.
            dialog->accept();
            return;
        }
        try {
            store.discardHeldCart(id);
        } catch (const std::exception&) {
            // Discarding tells nothing, whether it worked or not.
        }
    };
    QObject::connect(delegate, &HeldCartDelegate::partClicked, sheet, act);
    const auto actOnCurrent = [parts, act](HeldCartDelegate::Part part) {
        if (parts.list->currentIndex().isValid())
            act(parts.list->currentIndex().row(), part);
    };
    const auto onKeys = [&parts, &sheet](const QKeySequence& keys, const std::function<void()>& action) {
        auto* shortcut = new QShortcut(keys, parts.list);
        // The keys work only while the list itself has the focus, so Enter on the suspend button
        // is not taken as opening a cart.
        shortcut->setContext(Qt::WidgetShortcut);
        QObject::connect(shortcut, &QShortcut::activated, sheet, action);
    };
    // Return is the main key and Enter the one on the keypad; Qt tells them apart, so both are
    // bound.
    onKeys(QKeySequence(Qt::Key_Return), [actOnCurrent] { actOnCurrent(HeldCartDelegate::Part::open); });
    onKeys(QKeySequence(Qt::Key_Enter), [actOnCurrent] { actOnCurrent(HeldCartDelegate::Part::open); });
    onKeys(QKeySequence::Delete, [actOnCurrent] { actOnCurrent(HeldCartDelegate::Part::discard); });
    QObject::connect(parts.suspend, &QPushButton::clicked, sheet, [&store, parts, dialog = sheet.data()] {
        // The sheet closes only after suspendCart has returned; if it throws, accept is not
        // reached.
        runGuarded(*parts.suspend, [&store, dialog] {
            store.suspendCart();
            dialog->accept();
        });
    });
    QObject::connect(&store, &VeltoStore::changed, sheet, [&store, parts, window, dialog = sheet.data()] {
        if (window == nullptr)
            return;
        // The rows come first, as refitting the dialog depends on the list's new height.
        follow(parts, store, *window);
        dialog->refit();
    });

    // A QCoro task starts running when it is called, so the focus is set while the question is
    // already pending. The test below relies on that order, since isVisible is false as long as
    // the window around the list is hidden.
    QCoro::Task<std::optional<int>> asking = sheet->ask();
    if (parts.list->isVisible())
        parts.list->setFocus();
    else
        parts.suspend->setFocus();
    co_await asking;
    // The sheet is null if it was destroyed during the wait. Otherwise it lives on until the event
    // loop deletes it, and is cut off from the store first so that resuming a cart below does not
    // refresh a closed sheet.
    if (sheet != nullptr) {
        QObject::disconnect(&store, nullptr, sheet, nullptr);
        sheet->deleteLater();
    }
    // Empty when the sheet was dismissed or the current ticket was parked from it.
    if (chosen->isEmpty())
        co_return;
    try {
        if (const std::optional<QString> leftOut = store.resumeHeldCart(*chosen))
            showMessage(screen, *leftOut);
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
