#pragma once

#include "features/compras/compras_openers.h"

#include <QWidget>

namespace velto {

class SwitchedPages;
class VeltoStore;

// The purchases section: "Compras" over a switch of three pages, the orders, the goods receipts and the
// suppliers.
class ComprasHubPage : public QWidget {
    Q_OBJECT

public:
    ComprasHubPage(VeltoStore& store, ComprasOpeners openers, QWidget* parent = nullptr);

    SwitchedPages& tabs() const { return *pages; }

private:
    SwitchedPages* pages;
};

} // namespace velto
