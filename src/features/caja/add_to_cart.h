#pragma once

#include "domain/models/catalog/catalog_item.h"

#include <QCoro/QCoroTask>

class QWidget;

namespace velto {

class VeltoStore;

// Adds one article to the open ticket, asking first for its serial, its lot or, with `askQtyFirst`, the
// quantity. Never fails to its caller: a refusal shows in the message bar while the screen is shown.
QCoro::Task<> addCatalogItemToCart(QWidget* context, VeltoStore& store, CatalogItem item, bool askQtyFirst);

} // namespace velto
