#pragma once

#include <QWidget>
#include <functional>
#include <vector>

namespace velto {

class ChipButton;
class VeltoStore;

// The home page's shortcuts, in the order they are shown.
enum class HomeShortcut {
    cobrar,
    clientes,
    catalogo,
    compras,
    agenda,
    corte,
    asiVaTuNegocio,
    reportes,
    tickets,
    cotizaciones
};

// Whether the home page shows that shortcut to whoever is signed in, in this business.
bool homeShowsShortcut(HomeShortcut shortcut, const VeltoStore& store);

// The wrapping row of shortcut chips; which of them show and what some are called follow the user's
// role and the business kind.
class ShortcutChips : public QWidget {
    Q_OBJECT

public:
    ShortcutChips(std::function<void(HomeShortcut)> chosen, QWidget* parent = nullptr);

    void refresh(const VeltoStore& store);

private:
    struct Chip {
        HomeShortcut shortcut;
        ChipButton* button;
    };

    std::vector<Chip> chips;
};

} // namespace velto
