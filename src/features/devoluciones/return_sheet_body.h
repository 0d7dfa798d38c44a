#pragma once

#include "domain/enums/payment_method.h"
#include "features/devoluciones/return_draft.h"

#include <QWidget>
#include <vector>

class QButtonGroup;
class QLabel;
class QPushButton;

namespace velto {

class ReturnLine;
class VeltoStore;

// The body of the return sheet: a row for each line left to return, the refund method and what the
// store will refund, worked out again at every change.
class ReturnSheetBody : public QWidget {
    Q_OBJECT

public:
    ReturnSheetBody(const VeltoStore& store, Sale sale, ReturnDraft draft, QWidget* parent = nullptr);

    // The button that confirms; enabled only while there is something to refund.
    void setConfirmButton(QPushButton* button);
    PaymentMethod refundMethod() const;
    std::vector<SaleLine> returnLines() const { return draft.returnLines(store); }
    // The first control a keyboard user needs.
    QWidget* firstControl() const;

private:
    void addLine(std::size_t row);
    QWidget* refundMethods();
    QWidget* refundRow();
    void refresh();

    const VeltoStore& store;
    Sale sale;
    ReturnDraft draft;
    std::vector<ReturnLine*> lines;
    QButtonGroup* methods = nullptr;
    QLabel* refund = nullptr;
    QLabel* discountNote = nullptr;
    QPushButton* confirm = nullptr;
};

} // namespace velto
