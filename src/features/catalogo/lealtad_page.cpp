/*
 * Shows the loyalty settings and the customers with the most points. The switch and the amount
 * field are filled once from the store while the page is built; after that they hold the user's
 * unsaved input. A store change leads to refresh, which applies the signed-in user's rights and
 * rebuilds the customer cards without touching that input. Both inputs feed the programme line as
 * they change, and save sends them to the store together.
 */
#include "features/catalogo/lealtad_page.h"

#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/catalogo/catalogo_field_suffix.h"
#include "features/catalogo/lealtad_customer_card.h"
#include "features/catalogo/lealtad_rules.h"
#include "theme/material_icons.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"
#include "widgets/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int loyaltyPageMargin = 16;
constexpr int loyaltyColumnWidth = 760;

QFrame* loyaltyCard(const QString& name, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setProperty("veltoRole", QStringLiteral("card"));
    return card;
}

QLabel* loyaltyBoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    return label;
}

QFrame* noCustomersCard(QWidget* parent) {
    QFrame* card = loyaltyCard(QStringLiteral("loyaltyNoCustomers"), parent);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    row->addWidget(new IconGlyph(QStringLiteral("people"), 24, mutedTone, card));
    row->addWidget(new QLabel(QStringLiteral("Sin clientes aún"), card), 1);
    return card;
}

} // namespace

LealtadPage::LealtadPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("lealtadPage"));
    auto* holder = new QWidget(this);
    auto* content = new QWidget(holder);
    // Beyond this width the column stops growing and the holder takes up the rest: in a holder
    // 1000 wide, the 16 margins leave 968, of which the content uses 760.
    content->setMaximumWidth(loyaltyColumnWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(loyaltyPageMargin, loyaltyPageMargin, loyaltyPageMargin, loyaltyPageMargin);
    centred->addWidget(content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(buildProgrammeCard(content));
    pesosCard = buildPesosCard(content);
    column->addWidget(pesosCard);
    column->addWidget(sectionTitle(QStringLiteral("Top clientes"), content));
    customerCards = new QVBoxLayout;
    customerCards->setSpacing(8);
    column->addLayout(customerCards);
    column->addStretch(1);
    scrollPageOver(*this, holder);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Has to come last, because refresh uses the switch, the line, the amount field and the card
    // layout built above.
    refresh();
}

QFrame* LealtadPage::buildProgrammeCard(QWidget* parent) {
    QFrame* card = loyaltyCard(QStringLiteral("loyaltyProgramme"), parent);
    enabled = new ToggleSwitch(card);
    enabled->setObjectName(QStringLiteral("loyaltyEnabled"));
    enabled->setAccessibleName(QStringLiteral("Programa activo"));
    // Set before the signal is connected. Otherwise a programme that is on would call
    // showProgrammeLine while programmeLine and pesos are still null.
    enabled->setChecked(store.settings().loyaltyEnabled);
    connect(enabled, &ToggleSwitch::toggled, this, &LealtadPage::showProgrammeLine);
    programmeLine = new QLabel(card);
    programmeLine->setObjectName(QStringLiteral("loyaltyProgrammeLine"));
    programmeLine->setProperty("veltoRole", QStringLiteral("muted"));
    programmeLine->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(loyaltyBoldLabel(QStringLiteral("Programa activo"), card));
    texts->addWidget(programmeLine);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    row->addWidget(new IconGlyph(QStringLiteral("stars"), 24, primaryTone, card));
    row->addLayout(texts, 1);
    row->addWidget(enabled);
    return card;
}

QFrame* LealtadPage::buildPesosCard(QWidget* parent) {
    QFrame* card = loyaltyCard(QStringLiteral("loyaltyPesosCard"), parent);
    // The initial text is passed to the constructor, ahead of the textChanged connection, so
    // building the field does not update the line. The constructor's refresh writes it the first
    // time.
    pesos = new QLineEdit(QString::number(store.settings().loyaltyPesosPerPoint), card);
    pesos->setObjectName(QStringLiteral("loyaltyPesos"));
    pesos->setAccessibleName(QStringLiteral("Pesos por cada punto ganado"));
    pesos->setInputMethodHints(Qt::ImhDigitsOnly);
    pesos->addAction(materialIcon(QStringLiteral("payments"), palette().color(QPalette::PlaceholderText)),
                     QLineEdit::LeadingPosition);
    showFieldSuffix(*pesos, QStringLiteral("MXN"));
    connect(pesos, &QLineEdit::textChanged, this, &LealtadPage::showProgrammeLine);
    connect(pesos, &QLineEdit::returnPressed, this, &LealtadPage::save);
    saveButton = new QPushButton(QStringLiteral("Guardar"), card);
    saveButton->setObjectName(QStringLiteral("loyaltySave"));
    saveButton->setProperty("veltoRole", QStringLiteral("filled"));
    // Enter in the field already calls save through returnPressed; as a dialog's automatic default
    // button this one could be pressed by the same key.
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &LealtadPage::save);

    auto* field = new QHBoxLayout;
    field->setSpacing(12);
    field->addWidget(pesos, 1);
    field->addWidget(saveButton);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(10);
    column->addWidget(loyaltyBoldLabel(QStringLiteral("Pesos por cada punto ganado"), card));
    column->addLayout(field);
    return card;
}

// Leaves the switch position and the typed amount alone, so a store change that arrives during
// editing does not discard them.
void LealtadPage::refresh() {
    const bool admin = isSignedInAdmin(store);
    enabled->setEnabled(admin);
    // The amount field and the save button both sit in this card, so hiding it takes away both
    // ways of reaching save from a user who is not an administrator.
    pesosCard->setVisible(admin);
    showProgrammeLine();
    // takeAt hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so each is deleted separately. The loop ends when takeAt returns null.
    while (QLayoutItem* item = customerCards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<Customer>& customers = store.lists().customers;
    // The placeholder is for a store without customers. When there are some but none has points,
    // loyaltyTopCustomers still returns up to five, so cards appear.
    if (customers.empty()) {
        customerCards->addWidget(noCustomersCard(this));
        return;
    }
    for (const Customer& customer : loyaltyTopCustomers(customers))
        customerCards->addWidget(new LealtadCustomerCard(customer, this));
}

// Uses the text exactly as it stands in the field, saved or not, which makes the line a preview
// while typing.
void LealtadPage::showProgrammeLine() {
    programmeLine->setText(loyaltyProgrammeLine(enabled->isChecked(), pesos->text()));
}

void LealtadPage::save() {
    const qint64 typed = typedPesosPerPoint(pesos->text());
    // The page may be destroyed by the time runGuarded returns, so self is tested before any
    // member is used again. If the action fails, the typed amount stays in the field for another
    // try.
    const QPointer<LealtadPage> self(this);
    if (!runGuarded(*this, [this, typed] { store.setLoyaltySettings(enabled->isChecked(), typed); }) || !self)
        return;
    // The store keeps the amount within its bounds: the field shows what is in force.
    pesos->setText(QString::number(store.settings().loyaltyPesosPerPoint));
    showMessage(this, QStringLiteral("Guardado"));
}

} // namespace velto
