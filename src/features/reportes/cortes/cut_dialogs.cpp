/*
 * Asks for the two opening funds in a dialog and waits for the answer as a coroutine, so the event
 * loop keeps running meanwhile. The result is the raw text of both fields; turning it into amounts
 * is left to the caller.
 */
#include "features/reportes/cortes/cut_dialogs.h"

#include "features/caja/efectivo/cash_amount_field.h"
#include "widgets/responsive_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace velto {

namespace {

// Each field takes two grid rows, its caption above it: row 0 fills grid rows 0 and 1, row 1 fills
// 2 and 3.
QLineEdit* shiftFundField(QGridLayout& grid, int row, const QString& caption, const QString& prefix,
                          const QString& name, QWidget* body) {
    auto* label = new QLabel(caption, body);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    auto* field = new QLineEdit(QStringLiteral("0.00"), body);
    field->setObjectName(name);
    field->setAccessibleName(caption);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    acceptCashAmountsOnly(*field);
    showCashPrefix(*field, prefix);
    label->setBuddy(field);
    grid.addWidget(label, row * 2, 0);
    grid.addWidget(field, row * 2 + 1, 0);
    return field;
}

} // namespace

QCoro::Task<std::optional<ShiftFunds>> askShiftFunds(QWidget* parent) {
    auto* body = new QWidget;
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    QLineEdit* pesos = shiftFundField(*grid, 0, QStringLiteral("Fondo inicial MXN"), QStringLiteral("$ "),
                                      QStringLiteral("fundMxnField"), body);
    QLineEdit* dollars = shiftFundField(*grid, 1, QStringLiteral("Fondo inicial USD"), QStringLiteral("US$ "),
                                        QStringLiteral("fundUsdField"), body);
    // The dialog can be destroyed while the coroutine waits, for instance along with its parent;
    // the guarded pointer then reads null and the fields must not be touched.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(
        parent, QStringLiteral("Abrir turno de caja"), body, QStringLiteral("point_of_sale"));
    dialog->setObjectName(QStringLiteral("openShiftDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Abrir turno"), dialogConfirmed, true);
    // With "0.00" selected, the first key typed replaces it.
    pesos->selectAll();
    pesos->setFocus();
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog.isNull())
        co_return std::nullopt;
    const ShiftFunds typed{pesos->text(), dollars->text()};
    dialog->deleteLater();
    // An empty answer also differs from confirmed, so it too gives nothing.
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return typed;
}

} // namespace velto
