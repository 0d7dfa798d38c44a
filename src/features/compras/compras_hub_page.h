#pragma once

#include "features/compras/compras_openers.h"

#include <QWidget>

class QTabWidget;

namespace velto {

class VeltoStore;

// The purchases section: "Compras" over three tabs, the orders, the goods receipts and the suppliers.
class ComprasHubPage : public QWidget {
    Q_OBJECT

public:
    ComprasHubPage(VeltoStore& store, ComprasOpeners openers, QWidget* parent = nullptr);

    QTabWidget& tabs() const { return *pages; }

private:
    QTabWidget* pages;
};

} // namespace velto
