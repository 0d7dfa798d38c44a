/*
 * Shows one inventory conflict as a card and carries out the decision taken on it: accept, reject,
 * count the stock or put it off. Each decision ends in run(), which calls the store, turns an
 * exception into a message and reports the outcome through the window. accept() first asks the
 * store what stands in the way and opens a dialog only if there is something; from there the user
 * can force the operation or move on to count(). The card may be deleted while a dialog is open or
 * a decision runs, so code after such a point checks its pointers or uses locals only.
 */
#include "features/wms/conflict_card.h"

#include "core/format.h"
#include "data/customers/conflict_acceptance.h"
#include "data/store/velto_store.h"
#include "features/wms/wms_dialogs.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/flow_layout.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/still_shown.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace velto {

namespace {

// Action ids of the accept dialog, compared with its answer. Cancelling needs no branch: it
// matches neither of the other two, just like a dialog closed without an answer.
enum AcceptChoice { acceptCancelled, acceptForced, acceptByCount };

// The text after the switch serves baseChanged and also any value outside the enumeration, so a
// reason is returned in each case.
QString conflictReason(InventoryConflictKind kind) {
    switch (kind) {
    case InventoryConflictKind::concurrentConsume:
        return QStringLiteral("Dos dispositivos usaron el mismo insumo");
    case InventoryConflictKind::wouldGoNegative:
        return QStringLiteral("Dejaría existencia negativa");
    case InventoryConflictKind::baseChanged:
        break;
    }
    return QStringLiteral("El saldo cambió desde que se hizo la operación");
}

// Falls back from the warehouse's name to its id and then to a dash, treating empty text as
// missing. Without a name, the id "b2" and the location "Estante 1" give "Bodega: b2 · Estante 1".
QString placeLine(const InventoryConflict& conflict) {
    QString place = conflict.warehouseName && !conflict.warehouseName->isEmpty() ? *conflict.warehouseName
                    : conflict.warehouseId && !conflict.warehouseId->isEmpty()   ? *conflict.warehouseId
                                                                                 : QStringLiteral("—");
    if (conflict.locationName && !conflict.locationName->isEmpty())
        place += QStringLiteral(" · ") + *conflict.locationName;
    return QStringLiteral("Bodega: ") + place;
}

QLabel* cardLine(const QString& text, const QString& name = {}) {
    auto* line = new QLabel(text);
    line->setObjectName(name);
    line->setWordWrap(true);
    return line;
}

QPushButton* decisionButton(const QString& text, const QString& role, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    if (!role.isEmpty())
        button->setProperty("veltoRole", role);
    button->setAutoDefault(false);
    return button;
}

// Text for the count field: 12 gives "12" and 2.5 gives "2.50". It uses two decimals where
// conflictQty() shows three.
QString countPrefill(double qty) {
    return std::trunc(qty) == qty ? QString::number(qty, 'f', 0) : QString::number(qty, 'f', 2);
}

} // namespace

// Either sign is enough: a linked production batch, or the operation type when the conflict
// carries no batch.
bool isProductionConflict(const InventoryConflict& conflict) {
    if (conflict.productionBatchId)
        return true;
    return conflict.operationType == QStringLiteral("production.saved");
}

// Whole amounts lose their decimals and others get three: -3 gives "-3" and 2.5 gives "2.500".
QString conflictQty(double qty) {
    return std::trunc(qty) == qty ? QString::number(qty, 'f', 0) : QString::number(qty, 'f', 3);
}

// The conflict is moved into the member, so the body must read conflict and not the emptied
// parameter. The labels are written once; the card has no refresh of its own and shows the
// conflict as it was given.
ConflictCard::ConflictCard(VeltoStore& store, InventoryConflict given, QWidget* parent)
    : QFrame(parent)
    , store(store)
    , conflict(std::move(given)) {
    setObjectName(QStringLiteral("conflict_") + conflict.id);
    setProperty("veltoRole", QStringLiteral("card"));
    const bool production = isProductionConflict(conflict);
    const CatalogItem* item = store.itemById(conflict.itemId);
    // The article may no longer exist or may have no unit; "pza" then stands in.
    const QString unit =
        item != nullptr && !item->inventoryUnit.isEmpty() ? item->inventoryUnit : QStringLiteral("pza");
    // Holds references to locals and to the store's labels, so it may be used only within this
    // constructor. The unit name is asked for with the same formatted text that is shown.
    const auto withUnit = [&labels = store.state().unitLabels, &unit](double qty) {
        const QString number = conflictQty(qty);
        return number + u' ' + labels.nameAfter(number, unit);
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);
    auto* title = cardLine(conflict.itemName, QStringLiteral("conflictItem"));
    title->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(title);
    column->addWidget(cardLine(conflictReason(conflict.kind), QStringLiteral("conflictReason")));
    if (production) {
        auto* note = cardLine(QStringLiteral("Producción remota aislada (no afecta existencias ni costos)."),
                              QStringLiteral("conflictProductionNote"));
        note->setProperty("veltoRole", QStringLiteral("muted"));
        note->setStyleSheet(QStringLiteral("font-size: 12px;"));
        column->addWidget(note);
    }
    column->addWidget(cardLine(placeLine(conflict), QStringLiteral("conflictPlace")));
    column->addWidget(cardLine(QStringLiteral("Saldo aquí: ") + withUnit(conflict.localQty),
                               QStringLiteral("conflictLocal")));
    column->addWidget(cardLine(QStringLiteral("Operación pendiente: %1 (%2)")
                                   .arg(withUnit(conflict.operationQty), conflict.operationType),
                               QStringLiteral("conflictOperation")));
    // The device id is shown when the source has no label or an empty one.
    column->addWidget(
        cardLine(QStringLiteral("Origen: ") + (conflict.sourceLabel && !conflict.sourceLabel->isEmpty()
                                                   ? *conflict.sourceLabel
                                                   : conflict.sourceDeviceId),
                 QStringLiteral("conflictSource")));
    column->addWidget(cardLine(QStringLiteral("Fecha: ") + formatDayKey(conflict.createdAt),
                               QStringLiteral("conflictDate")));
    if (conflict.consequence) {
        auto* consequence = cardLine(*conflict.consequence, QStringLiteral("conflictConsequence"));
        consequence->setProperty("veltoRole", QStringLiteral("error"));
        column->addWidget(consequence);
    }

    auto* actions = new QWidget;
    auto* flow = new FlowLayout(8, Qt::AlignLeft, actions);
    auto* acceptButton =
        decisionButton(production ? QStringLiteral("Aceptar operación") : QStringLiteral("Aceptar ajuste"),
                       QStringLiteral("filled"), QStringLiteral("conflictAccept"));
    auto* reject = decisionButton(QStringLiteral("Rechazar"), {}, QStringLiteral("conflictReject"));
    auto* physical = decisionButton(QStringLiteral("Ajuste físico"), {}, QStringLiteral("conflictCount"));
    auto* later = decisionButton(QStringLiteral("Revisar después"), QStringLiteral("text"),
                                 QStringLiteral("conflictDefer"));
    for (QPushButton* button : {acceptButton, reject, physical, later})
        flow->addWidget(button);
    column->addSpacing(4);
    column->addWidget(actions);
    connect(acceptButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(physical, &QPushButton::clicked, this, [this] { count(); });
    // Rejecting and deferring go straight to the store without a question. Inside these lambdas
    // this->store is needed, because a bare store would name the constructor's parameter, which is
    // not captured.
    connect(reject, &QPushButton::clicked, this,
            [this] { run([this](InventoryConflict& open) { this->store.rejectInventoryConflict(open); }); });
    connect(later, &QPushButton::clicked, this,
            [this] { run([this](InventoryConflict& open) { this->store.deferInventoryConflict(open); }); });
}

// The decision gets a local copy, which it may modify and which stays alive even if the card is
// deleted during the call. For the same reason nothing after the call may read a member; only the
// window pointer and the outcome text are used.
void ConflictCard::run(const std::function<void(InventoryConflict&)>& decision) {
    // The store's reload rebuilds the page, which deletes this card: the message goes through the window.
    const QPointer<QWidget> window(this->window());
    InventoryConflict open = conflict;
    QString outcome = QStringLiteral("Listo.");
    try {
        decision(open);
    } catch (const std::exception& failure) {
        outcome = failureText(failure);
    }
    if (stillShown(window))
        showMessage(window, outcome);
}

// With no blockers the operation is accepted at once. Otherwise the dialog lists them and offers
// three ways on: cancel, count the stock first, or authorize the negative balance with a reason.
QCoro::Task<> ConflictCard::accept() {
    const QPointer<QWidget> self(this);
    const QStringList blockers = store.productionAcceptBlockers(conflict);
    if (blockers.isEmpty()) {
        run([this](InventoryConflict& open) { store.acceptInventoryConflict(open); });
        co_return;
    }
    const bool production = isProductionConflict(conflict);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        cardLine(QStringLiteral("Aplicarla dejaría existencia negativa. Haz un ajuste físico primero, o "
                                "autoriza con motivo administrativo.")));
    for (const QString& blocker : blockers)
        column->addWidget(cardLine(QStringLiteral("· ") + blocker, QStringLiteral("conflictBlocker")));
    auto* caption = cardLine(QStringLiteral("Motivo administrativo (obligatorio si autorizas)"));
    caption->setProperty("veltoRole", QStringLiteral("muted"));
    auto* reason = new QPlainTextEdit;
    reason->setObjectName(QStringLiteral("conflictReasonField"));
    reason->setAccessibleName(caption->text());
    // Room for two lines of text plus 16 pixels: a line spacing of 18 gives a height of 52.
    reason->setFixedHeight(2 * reason->fontMetrics().lineSpacing() + 16);
    caption->setBuddy(reason);
    column->addWidget(caption);
    column->addWidget(reason);
    // The card is the dialog's parent, so deleting the card during the wait deletes the dialog
    // too. The QPointer makes that visible afterwards.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(
        this, production ? QStringLiteral("Aceptar operación remota") : QStringLiteral("Aceptar ajuste"),
        body);
    dialog->setObjectName(QStringLiteral("conflictAcceptDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), acceptCancelled);
    dialog->addAction(QStringLiteral("Ajuste físico"), acceptByCount)->setProperty("veltoRole", QString());
    dialog->addAction(QStringLiteral("Autorizar negativo"), acceptForced, true);
    const std::optional<int> answer = co_await dialog->ask();
    // Both pointers are checked before anything else is used: the reason field lives inside the
    // dialog, and the steps below need the card.
    if (dialog.isNull() || self.isNull())
        co_return;
    // Copied out of the field before the dialog is released, then captured by value for the
    // decision.
    const QString notes = reason->toPlainText();
    dialog->deleteLater();
    // An answer without a value equals neither id, so closing the dialog changes nothing.
    if (answer == acceptByCount) {
        co_await count();
    } else if (answer == acceptForced) {
        run([this, notes](InventoryConflict& open) {
            store.acceptInventoryConflict(open, ConflictAcceptance{.notes = notes, .allowNegative = true});
        });
    }
}

// Asks for the quantity really found, starting from the local balance, and has the store settle
// the conflict with that figure.
QCoro::Task<> ConflictCard::count() {
    const QPointer<QWidget> self(this);
    const QString title = QStringLiteral("Existencia contada");
    const QString name = QStringLiteral("conflictCountDialog");
    std::vector<AskedField> fields{{.label = QStringLiteral("Cantidad real en bodega"),
                                    .text = countPrefill(conflict.localQty),
                                    .numeric = true}};
    const std::optional<QStringList> answer = co_await askFields(this, title, name, std::move(fields));
    // The card may have been deleted while the question was open; a missing answer means it was
    // cancelled.
    if (self.isNull() || !answer)
        co_return;
    bool readable = false;
    // Accepts a comma as decimal sign, so "12,5" gives 12.5. A failed conversion also returns 0,
    // and the flag is what tells it from a real count of 0: unreadable or empty text ends here
    // without a decision instead of setting the stock to zero.
    const double counted =
        QString(answer->at(0)).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&readable);
    if (!readable)
        co_return;
    run([this, counted](InventoryConflict& open) { store.resolveInventoryConflictWithCount(open, counted); });
}

} // namespace velto
