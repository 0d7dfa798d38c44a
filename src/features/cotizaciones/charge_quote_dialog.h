#pragma once

#include "domain/enums/money_currency.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace velto {

class Quote;
class VeltoStore;

// How the till is to charge a quote: in which currency, and by which dollar rate a dollar quote becomes
// pesos.
struct QuoteCharge {
    FxBook book = FxBook::internal;
    MoneyCurrency currency = MoneyCurrency::mxn;
};

// The choices of "Cobrar cotización" and the amount they charge, redrawn after each choice. Without a
// dollar rate above 0 for the conversion asked, the amount reads the missing rate and the confirming
// button is disabled.
class ChargeQuoteForm : public QWidget {
    Q_OBJECT

public:
    ChargeQuoteForm(const Quote& quote, double internalRate, double dofRate, QWidget* parent = nullptr);

    const QuoteCharge& charge() const { return chosen; }
    // The button the form enables only while the amount can be worked out.
    void setConfirmButton(QPushButton* button);
    QString chargedText() const;

private:
    void redraw();

    MoneyCurrency quoted;
    double total;
    double internalRate;
    double dofRate;
    QuoteCharge chosen;
    QButtonGroup* currencyGroup = nullptr;
    QButtonGroup* bookGroup = nullptr;
    QWidget* bookBox = nullptr;
    QLabel* charged = nullptr;
    QPushButton* confirm = nullptr;
};

// Shows "Cobrar cotización"; the charge chosen on "A caja", none when closed any other way.
QCoro::Task<std::optional<QuoteCharge>> askQuoteCharge(QWidget& context, const VeltoStore& store,
                                                       const Quote& quote);

} // namespace velto
