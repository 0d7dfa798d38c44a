#pragma once

#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace velto {

class SettingsCard;
class VeltoStore;
struct TypedConfirmation;

// "Respaldo y mantenimiento": exports and restores the business backup, and removes unused articles,
// the customers, the sales or the business data once the user typed the action's phrase. Its counts
// and enabled rows follow the store.
class MantenimientoCatalogoPage : public QWidget {
    Q_OBJECT

public:
    explicit MantenimientoCatalogoPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    // A permanent action: its phrase dialog, then the store operation whose count the message gives.
    void runPermanent(const TypedConfirmation& confirmation,
                      const std::function<qint64(VeltoStore&)>& operation);
    void refresh();

    VeltoStore& store;
    SettingsCard* catalogInfo;
    SettingsCard* purgeCatalog;
    SettingsCard* purgeCustomers;
    SettingsCard* purgeSales;
};

} // namespace velto
