/*
 * Builds the home page's shortcut chips from a constant table and adapts them to the store. The
 * constructor makes a button for each table entry and ties its click to the callback; refresh then
 * sets the labels and hides the chips that do not apply. The buttons have no label until the first
 * refresh, so it must run before they are shown.
 */
#include "features/inicio/shortcut_chips.h"

#include "data/store/velto_store.h"
#include "features/inicio/chip_button.h"
#include "widgets/flow_layout.h"

namespace velto {

namespace {

struct ChipEntry {
    HomeShortcut shortcut;
    const char* objectName;
    const char* icon;
};

// The table order is the order on screen and follows the enum. A new shortcut needs an entry here
// and a case in labelOf; without the entry it gets no chip. The strings are read as Latin-1, so
// keep them plain ASCII.
constexpr ChipEntry chipEntries[] = {
    {HomeShortcut::cobrar, "shortcutCobrar", "point_of_sale"},
    {HomeShortcut::clientes, "shortcutClientes", "person_add_alt_1"},
    {HomeShortcut::catalogo, "shortcutCatalogo", "inventory_2"},
    {HomeShortcut::compras, "shortcutCompras", "local_shipping"},
    {HomeShortcut::agenda, "shortcutAgenda", "event"},
    {HomeShortcut::corte, "shortcutCorte", "account_balance_wallet"},
    {HomeShortcut::asiVaTuNegocio, "shortcutAsiVa", "insights"},
    {HomeShortcut::reportes, "shortcutReportes", "bar_chart"},
    {HomeShortcut::tickets, "shortcutTickets", "receipt_long"},
    {HomeShortcut::cotizaciones, "shortcutCotizaciones", "request_quote"},
};

// Two labels come from the store's vocabulary, which is why refresh asks for the texts again each
// time.
QString labelOf(HomeShortcut shortcut, const VeltoStore& store) {
    switch (shortcut) {
    case HomeShortcut::cobrar:
        return QStringLiteral("Cobrar");
    case HomeShortcut::clientes:
        return store.vocab().customerPlural;
    case HomeShortcut::catalogo:
        return QStringLiteral("Catálogo");
    case HomeShortcut::compras:
        return QStringLiteral("Compras");
    case HomeShortcut::agenda:
        return store.vocab().agendaLabel;
    case HomeShortcut::corte:
        return QStringLiteral("Corte");
    case HomeShortcut::asiVaTuNegocio:
        return QStringLiteral("Así va tu negocio");
    case HomeShortcut::reportes:
        return QStringLiteral("Reportes");
    case HomeShortcut::tickets:
        return QStringLiteral("Tickets");
    case HomeShortcut::cotizaciones:
        return QStringLiteral("Cotizaciones");
    }
    // Reached only by a value without a case above; leaving out a default lets the compiler warn
    // about a forgotten shortcut.
    return {};
}

} // namespace

bool homeShowsShortcut(HomeShortcut shortcut, const VeltoStore& store) {
    const auto& user = store.state().currentUser;
    switch (shortcut) {
    case HomeShortcut::catalogo:
    case HomeShortcut::compras:
        // With nobody signed in, these two are hidden as they are for a user who is not an admin.
        return user && user->role == UserRole::admin;
    case HomeShortcut::agenda:
        return store.usesAppointments();
    default:
        return true;
    }
}

ShortcutChips::ShortcutChips(std::function<void(HomeShortcut)> chosen, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("shortcutChips"));
    auto* layout = new FlowLayout(10, Qt::AlignLeft, this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ChipEntry& entry : chipEntries) {
        auto* button = new ChipButton(QString::fromLatin1(entry.icon), this);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        // Each connection holds its own copy of the callback and of the shortcut, so neither has
        // to outlive the constructor. The callback must not be empty, since calling an empty
        // std::function throws.
        connect(button, &ChipButton::clicked, this,
                [chosen, shortcut = entry.shortcut] { chosen(shortcut); });
        layout->addWidget(button);
        chips.push_back({entry.shortcut, button});
    }
}

void ShortcutChips::refresh(const VeltoStore& store) {
    for (const Chip& chip : chips) {
        chip.button->setText(labelOf(chip.shortcut, store));
        chip.button->setVisible(homeShowsShortcut(chip.shortcut, store));
    }
}

} // namespace velto
