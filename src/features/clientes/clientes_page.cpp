/*
 * Builds the customers page and connects its parts. Customers flow from the store through refresh
 * into the model that the list is built on, while typing in the search field changes only the
 * model's query. The add button and the edit request lead to the editor, and a tap goes to the
 * supplied opener if there is one.
 */
#include "features/clientes/clientes_page.h"

#include "data/store/velto_store.h"
#include "features/clientes/customer_catalog_list.h"
#include "features/clientes/customer_editor_page.h"
#include "features/clientes/customer_list_model.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/buttons/floating_button.h"
#include "widgets/shown_refresh.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

ClientesPage::ClientesPage(VeltoStore& store, CustomerOpener openCustomer, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , openCustomer(std::move(openCustomer))
    , model(new CustomerListModel(this)) {
    setObjectName(QStringLiteral("clientesPage"));
    title = new QLabel(this);
    title->setObjectName(QStringLiteral("clientesTitle"));
    title->setProperty("veltoRole", QStringLiteral("pageTitle"));
    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("customerSearch"));
    search->setPlaceholderText(QStringLiteral("Buscar cliente"));
    search->setClearButtonEnabled(true);
    search->addAction(materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant),
                      QLineEdit::LeadingPosition);
    connect(search, &QLineEdit::textChanged, model, &CustomerListModel::setQuery);
    body = new CustomerCatalogList(*model, this);

    auto* top = new QVBoxLayout;
    top->setContentsMargins(24, 20, 24, 12);
    top->setSpacing(12);
    top->addWidget(title);
    top->addWidget(search);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(top);
    column->addWidget(body, 1);

    // Belongs to no layout, so it takes no space from the list.
    addButton = new FloatingButton(QStringLiteral("person_add"), QStringLiteral("Nuevo cliente"), this);
    addButton->setObjectName(QStringLiteral("newCustomer"));
    // No id means a new customer.
    connect(addButton, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    connect(body, &CustomerCatalogList::openRequested, this, [this](const QString& id) {
        // The plain name would mean the constructor's parameter, which this lambda does not
        // capture and which has already been moved from.
        if (this->openCustomer)
            this->openCustomer(*this, id);
        else
            openEditor(id);
    });
    connect(body, &CustomerCatalogList::editRequested, this, [this](const QString& id) { openEditor(id); });

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // The signal reports only later changes, so the first fill happens here, once the title and
    // model exist.
    refresh();
}

void ClientesPage::refresh() {
    const std::vector<Customer>& customers = store.lists().customers;
    // Counts the store's whole list, so a search does not change the number in the title.
    title->setText(QStringLiteral("%1 (%2)").arg(store.vocab().customerPlural).arg(customers.size()));
    model->setCustomers(customers);
}

void ClientesPage::openEditor(const std::optional<QString>& customerId) {
    showCustomerEditor(*this, store, customerId);
}

} // namespace velto
