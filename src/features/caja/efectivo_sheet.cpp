/*
 * Asks for the details of one cash move in a dialog and records the move in the store.
 * showCashMoveSheet() is a coroutine: it builds the fields, opens the dialog, waits for the
 * answer, then reads the fields and calls the store. The field pointers lead into the dialog's
 * widgets, so they may be read only while the dialog exists. The kind of move sets the title, the
 * caption and the reasons offered, while the currency starts at pesos for each kind.
 */
#include "features/caja/efectivo_sheet.h"

#include "data/store/velto_store.h"
#include "features/caja/cash_amount_field.h"
#include "features/facturas/invoice_texts.h"
#include "widgets/failure_text.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"
#include "widgets/segment_choice.h"
#include "widgets/still_shown.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int cashMoveSheetWidth = 420;

// The fields of the sheet, read once it has closed.
struct CashMoveFields {
    QButtonGroup* currency = nullptr;
    QLineEdit* amount = nullptr;
    QComboBox* reason = nullptr;
    QLineEdit* note = nullptr;
};

QString cashMovePrefix(MoneyCurrency currency) {
    return currency == MoneyCurrency::usd ? QStringLiteral("US$") : QStringLiteral("$");
}

QWidget* cashMoveBody(CashMoveKind kind, CashMoveFields& fields) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* caption = mutedNote(cashMoveKindCaption(kind), body);
    caption->setObjectName(QStringLiteral("cashMoveCaption"));
    column->addWidget(caption);

    // The button ids are the MoneyCurrency values themselves, so a clicked or checked id can be
    // cast straight back to a currency. This call also sets fields.currency, which the code below
    // needs.
    column->addWidget(segmentRow(
        fields.currency, QStringLiteral("cashMoveCurrency"),
        {{QStringLiteral("Pesos"), int(MoneyCurrency::mxn), QStringLiteral("cashMoveCurrencyMxn")},
         {QStringLiteral("Dolares"), int(MoneyCurrency::usd), QStringLiteral("cashMoveCurrencyUsd")}},
        body));

    fields.amount = new QLineEdit(body);
    fields.amount->setObjectName(QStringLiteral("cashMoveAmount"));
    acceptCashAmountsOnly(*fields.amount);
    column->addWidget(captionedField(QStringLiteral("Importe"), fields.amount, body));
    showCashPrefix(*fields.amount, cashMovePrefix(MoneyCurrency::mxn));
    // The handler outlives this call, so it captures copies of the two pointers and not the
    // caller's fields struct.
    QButtonGroup* const group = fields.currency;
    QLineEdit* const amount = fields.amount;
    QObject::connect(group, &QButtonGroup::idClicked, body, [group, amount](int id) {
        showChosenSegment(*group, id);
        showCashPrefix(*amount, cashMovePrefix(MoneyCurrency(id)));
        // The currency is picked before the amount is typed: the typing goes on where it was.
        amount->setFocus();
    });
    // Set by hand, like the prefix above, because idClicked comes from clicks and not from
    // building the row.
    showChosenSegment(*group, int(MoneyCurrency::mxn));

    fields.reason = new QComboBox(body);
    fields.reason->setObjectName(QStringLiteral("cashMoveReason"));
    // An empty combo box selects the first item it is given, so the order of the reasons decides
    // the default.
    fields.reason->addItems(cashMoveReasons(kind));
    column->addWidget(captionedField(QStringLiteral("Motivo"), fields.reason, body));

    fields.note = new QLineEdit(body);
    fields.note->setObjectName(QStringLiteral("cashMoveNote"));
    column->addWidget(captionedField(QStringLiteral("Nota (opcional)"), fields.note, body));
    reserveDialogWidth(*column, cashMoveSheetWidth);
    return body;
}

} // namespace

QString cashMoveKindLabel(CashMoveKind kind) {
    return cashMoveKindWord(kind);
}

QString cashMoveKindCaption(CashMoveKind kind) {
    switch (kind) {
    case CashMoveKind::fund:
        return QStringLiteral("Cambio en gaveta.");
    case CashMoveKind::cashIn:
        return QStringLiteral("Efectivo extra (no venta).");
    case CashMoveKind::cashOut:
        return QStringLiteral("Salida de gaveta.");
    }
    return {};
}

QStringList cashMoveReasons(CashMoveKind kind) {
    switch (kind) {
    case CashMoveKind::fund:
        return {QStringLiteral("Fondo / cambio"), QStringLiteral("Fondo extra")};
    case CashMoveKind::cashIn:
        return {QStringLiteral("Fondo extra / cambio"), QStringLiteral("Cobro fuera de venta"),
                QStringLiteral("Devolucion a caja"), QStringLiteral("Otro")};
    case CashMoveKind::cashOut:
        return {QStringLiteral("Pago a proveedor"), QStringLiteral("Deposito al banco"),
                QStringLiteral("Gasto menor"),      QStringLiteral("Retiro parcial"),
                QStringLiteral("Cambio"),           QStringLiteral("Otro")};
    }
    return {};
}

QCoro::Task<> showCashMoveSheet(QWidget& context, VeltoStore& store, CashMoveKind kind) {
    // The screen may be destroyed while the coroutine waits. This pointer then turns null, where
    // the context reference would dangle. The store is a plain reference and has to outlive the
    // wait.
    const QPointer<QWidget> screen(&context);
    const QString label = cashMoveKindLabel(kind);
    CashMoveFields fields;
    QWidget* const body = cashMoveBody(kind, fields);
    const QPointer<ResponsiveDialog> sheet = new ResponsiveDialog(&context, label, body);
    sheet->setObjectName(QStringLiteral("cashMoveSheet"));
    sheet->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    sheet->addAction(QStringLiteral("Registrar ") + label.toLower(), dialogConfirmed, true);

    // A QCoro task starts running when called, so the dialog's ask() is under way before the
    // amount takes the focus; the wait itself begins at co_await.
    QCoro::Task<std::optional<int>> asking = sheet->ask();
    fields.amount->setFocus();
    const std::optional<int> answer = co_await asking;
    // With the dialog gone its fields are gone too, so nothing below may touch them.
    if (sheet == nullptr)
        co_return;
    // The values are copied out before the dialog is given up for deletion, whatever the answer
    // was.
    const auto currency = MoneyCurrency(fields.currency->checkedId());
    const double amount = readCashAmount(fields.amount->text());
    const QString reason = fields.reason->currentText();
    const QString note = fields.note->text();
    sheet->deleteLater();
    // An empty answer differs from dialogConfirmed as well, so closing without a choice records
    // nothing. Nor is anything recorded once the screen is no longer shown.
    if (answer != dialogConfirmed || !stillShown(screen))
        co_return;
    // The success message is skipped when addCashMove() throws. The dialog is already on its way
    // out by then, so another try means opening the sheet again.
    try {
        store.addCashMove(kind, currency, amount, reason, note);
        showMessage(screen, label + QStringLiteral(" registrado"));
    } catch (const std::exception& failure) {
        showMessage(screen, failureText(failure));
    }
}

} // namespace velto
