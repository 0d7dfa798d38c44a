#pragma once

#include <QString>

class QWidget;

namespace velto {

class VeltoStore;

// A customer's page over the window `from` lies in, whose opportunity actions open the opportunity
// editor, which books through the reservation editor.
void openCustomerDetail(QWidget& from, VeltoStore& store, const QString& customerId);

} // namespace velto
