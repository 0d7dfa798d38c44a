#pragma once

#include "domain/models/customers/customer.h"

#include <QFrame>

namespace velto {

// A customer among the top ones: the points in a round badge, the name in bold over the phone or the
// e-mail, and an amber star. It does not react to taps.
class LealtadCustomerCard : public QFrame {
    Q_OBJECT

public:
    explicit LealtadCustomerCard(const Customer& customer, QWidget* parent = nullptr);
};

} // namespace velto
