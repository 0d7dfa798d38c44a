/*
 * Asks in which currency a quote is to be paid and, for a dollar quote paid in pesos, by which
 * rate. The form keeps the choice in one QuoteCharge; each click updates it and calls redraw(),
 * which derives the selected segments, the visible rows, the amount and the state of the
 * confirming button from it. askQuoteCharge() wraps the form in a dialog and returns the choice
 * only when confirmed.
 */
#include "features/cotizaciones/charge_quote_dialog.h"

#include "data/store/velto_store.h"
#include "features/cotizaciones/quote_pricing.h"
#include "features/oportunidades/opportunity_lines.h"
#include "widgets/responsive_dialog.h"
#include "widgets/segment_choice.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int chargeDialogWidth = 420;

// Rounded for the label only: 18.4567 reads 18.46 while the amount is worked out from the full
// rate.
QString bookRateText(double rate) {
    return QString::number(rate, 'f', 2);
}

} // namespace

// Starts in the quote's own currency with the internal rate, so the first amount shown needs no
// change of currency.
ChargeQuoteForm::ChargeQuoteForm(const Quote& quote, double internalRate, double dofRate, QWidget* parent)
    : QWidget(parent)
    , quoted(quote.currency)
    , total(quote.total)
    , internalRate(internalRate)
    , dofRate(dofRate)
    , chosen{FxBook::internal, quote.currency} {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    reserveDialogWidth(*column, chargeDialogWidth);
    auto* quotedLabel =
        new QLabel(QStringLiteral("Cotizada en ") +
                       (quoted == MoneyCurrency::usd ? QStringLiteral("Dólares") : QStringLiteral("Pesos")) +
                       QStringLiteral(": ") + moneyOf(quoted, total),
                   this);
    quotedLabel->setObjectName(QStringLiteral("chargeQuoted"));
    column->addWidget(quotedLabel);
    column->addWidget(new QLabel(QStringLiteral("El cliente paga en"), this));
    // The enum values serve as button ids, and the idClicked handlers below cast them back; the
    // same holds for the rate segments.
    column->addWidget(segmentRow(currencyGroup, QStringLiteral("chargeCurrency"),
                                 {{QStringLiteral("Pesos"), static_cast<int>(MoneyCurrency::mxn)},
                                  {QStringLiteral("Dólares"), static_cast<int>(MoneyCurrency::usd)}},
                                 this));
    bookBox = new QWidget(this);
    auto* bookColumn = new QVBoxLayout(bookBox);
    bookColumn->setContentsMargins(0, 0, 0, 0);
    bookColumn->setSpacing(10);
    bookColumn->addWidget(new QLabel(QStringLiteral("Tipo de cambio para pasarla a pesos"), bookBox));
    bookColumn->addWidget(segmentRow(
        bookGroup, QStringLiteral("chargeBook"),
        {{QStringLiteral("Interno ") + bookRateText(internalRate), static_cast<int>(FxBook::internal)},
         {QStringLiteral("DOF ") + bookRateText(dofRate), static_cast<int>(FxBook::dof)}},
        bookBox));
    column->addWidget(bookBox);
    charged = new QLabel(this);
    charged->setObjectName(QStringLiteral("chargeAmount"));
    QFont bold = charged->font();
    bold.setWeight(QFont::Bold);
    charged->setFont(bold);
    column->addWidget(charged);
    connect(currencyGroup, &QButtonGroup::idClicked, this, [this](int id) {
        chosen.currency = static_cast<MoneyCurrency>(id);
        redraw();
    });
    connect(bookGroup, &QButtonGroup::idClicked, this, [this](int id) {
        chosen.book = static_cast<FxBook>(id);
        redraw();
    });
    redraw();
}

void ChargeQuoteForm::setConfirmButton(QPushButton* button) {
    confirm = button;
    // The constructor's redraw ran without a button, so the new one is brought in line with the
    // current amount at once.
    redraw();
}

QString ChargeQuoteForm::chargedText() const {
    return charged->text();
}

void ChargeQuoteForm::redraw() {
    showChosenSegment(*currencyGroup, static_cast<int>(chosen.currency));
    showChosenSegment(*bookGroup, static_cast<int>(chosen.book));
    // The rate is asked only for dollars turned into pesos. Hiding the row does not reset
    // chosen.book: after DOF and then dollars, the charge still carries DOF, and going back to
    // pesos shows it selected.
    bookBox->setVisible(quoted == MoneyCurrency::usd && chosen.currency == MoneyCurrency::mxn);
    // With 18.50 internal and 18.20 DOF, choosing DOF passes 18.20 as the book rate; the internal
    // rate is passed separately in either case.
    const double bookRate = chosen.book == FxBook::dof ? dofRate : internalRate;
    const std::optional<double> amount =
        chargedAmount(total, quoted, chosen.currency, internalRate, bookRate);
    charged->setText(amount ? QStringLiteral("Se cobra ") + moneyOf(chosen.currency, *amount)
                            : missingRateText());
    // Null during the constructor's own redraw, before a button has been handed over.
    if (confirm != nullptr)
        confirm->setEnabled(amount.has_value());
}

QCoro::Task<std::optional<QuoteCharge>> askQuoteCharge(QWidget& context, const VeltoStore& store,
                                                       const Quote& quote) {
    const ExchangeRates& rates = store.state().rates;
    // The form copies both rates, so a store change while the dialog is open does not alter the
    // amount on screen.
    auto* form = new ChargeQuoteForm(quote, rates.usdRate, rates.dofRate);
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(&context, QStringLiteral("Cobrar cotización"), form);
    dialog->setObjectName(QStringLiteral("chargeQuoteDialog"));
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    form->setConfirmButton(dialog->addAction(QStringLiteral("A caja"), dialogConfirmed, true));
    const std::optional<int> answer = co_await dialog->ask();
    // This check has to come before form is read, since the form sits inside the dialog and goes
    // with it.
    if (dialog == nullptr)
        co_return std::nullopt;
    // Copied by value before the dialog is released, because charge() returns a reference into the
    // form.
    const QuoteCharge charge = form->charge();
    dialog->deleteLater();
    // An empty answer also differs from dialogConfirmed, so any way of closing other than
    // confirming gives none.
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return charge;
}

} // namespace velto
