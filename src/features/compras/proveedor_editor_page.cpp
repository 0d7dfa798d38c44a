/*
 * Shows a supplier's data in four cards, writes the record to the store, and offers a coroutine
 * that opens the page and waits for its outcome. The constructor loads a SupplierForm and the
 * cards fill their widgets from it. Afterwards the regime and the active switch write back to
 * `form` at once, while the texts stay in their widgets until typedForm gathers them for save. A
 * successful save emits `saved` and then finishes the page; showSupplierEditor depends on that
 * order to have its result before the page's dismissal wakes it.
 */
#include "features/compras/proveedor_editor_page.h"

#include "core/ids.h"
#include "data/store/velto_store.h"
#include "domain/fiscal/cfdi_catalog.h"
#include "features/compras/compras_form.h"
#include "theme/material_icons.h"
#include "widgets/failure_text.h"
#include "widgets/forms/form_card.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/scroll_page.h"
#include "widgets/settlement.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace velto {

namespace {

constexpr int supplierEditorWidth = 880;

} // namespace

SupplierEditorPage::SupplierEditorPage(VeltoStore& store, std::optional<QString> supplierId, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , supplierId(std::move(supplierId)) {
    setObjectName(QStringLiteral("supplierEditor"));
    // Reads the member, since the parameter of the same name has been moved from. The form has to
    // be loaded before buildCards, whose fields take their first text from it.
    form = SupplierForm::of(this->supplierId ? store.supplierById(*this->supplierId) : std::nullopt);
    saving =
        new QPushButton(materialIcon(QStringLiteral("save"), Qt::white), QStringLiteral("Guardar"), this);
    saving->setObjectName(QStringLiteral("supplierSave"));
    saving->setProperty("veltoRole", QStringLiteral("filled"));
    saving->setAutoDefault(false);
    connect(saving, &QPushButton::clicked, this, &SupplierEditorPage::save);
    scrollPageOver(*this, buildCards());
    // `name` exists once buildCards has run, so this comes last; focus given to the page then
    // lands in the name field.
    setFocusProxy(name);
}

QString SupplierEditorPage::title() const {
    return supplierId ? QStringLiteral("Proveedor") : QStringLiteral("Nuevo proveedor");
}

// `holder` fills the available width and `column` inside it stops at the maximum width. In a wider
// window the layout centres the column, leaving equal space on both sides.
QWidget* SupplierEditorPage::buildCards() {
    auto* holder = new QWidget;
    auto* column = new QWidget(holder);
    column->setMaximumWidth(supplierEditorWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(16, 16, 16, 24);
    centred->addWidget(column);
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    cards->addWidget(generalCard(column));
    cards->addWidget(addressCard(column));
    cards->addWidget(billingCard(column));
    cards->addWidget(notesCard(column));
    // Takes up spare height, so the cards stay at the top instead of being stretched apart.
    cards->addStretch(1);
    return holder;
}

QLineEdit* SupplierEditorPage::textField(const QString& objectName, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    // Enter in a single-line field saves the page. This bypasses the button, which is why save
    // checks for itself whether the button is enabled.
    connect(field, &QLineEdit::returnPressed, this, &SupplierEditorPage::save);
    return field;
}

QWidget* SupplierEditorPage::generalCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    // formCard hands back the card's layout through `column`, which is null until this call
    // returns.
    QFrame* card = formCard(QStringLiteral("Datos generales"), QStringLiteral("storefront"), parent, column);
    name = textField(QStringLiteral("supplierName"), form.name, card);
    contact = textField(QStringLiteral("supplierContact"), form.contact, card);
    phone = textField(QStringLiteral("supplierPhone"), form.phone, card);
    // Hints like this one steer an input method and do not validate: pasted or typed text of
    // another kind still reaches typedForm.
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    email = textField(QStringLiteral("supplierEmail"), form.email, card);
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    website = textField(QStringLiteral("supplierWebsite"), form.website, card);
    website->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    column->addWidget(captionedField(QStringLiteral("Nombre comercial"), name, card));
    column->addWidget(formPairRow(captionedField(QStringLiteral("Contacto principal"), contact, card),
                                  captionedField(QStringLiteral("Teléfono"), phone, card), card));
    column->addWidget(formPairRow(captionedField(QStringLiteral("Correo"), email, card),
                                  captionedField(QStringLiteral("Sitio web"), website, card), card));
    return card;
}

QWidget* SupplierEditorPage::addressCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QFrame* card = formCard(QStringLiteral("Dirección"), QStringLiteral("location_on"), parent, column);
    address1 = textField(QStringLiteral("supplierAddress1"), form.address1, card);
    address2 = textField(QStringLiteral("supplierAddress2"), form.address2, card);
    neighborhood = textField(QStringLiteral("supplierNeighborhood"), form.neighborhood, card);
    city = textField(QStringLiteral("supplierCity"), form.city, card);
    state = textField(QStringLiteral("supplierState"), form.state, card);
    country = textField(QStringLiteral("supplierCountry"), form.country, card);
    column->addWidget(captionedField(QStringLiteral("Calle y número"), address1, card));
    column->addWidget(captionedField(QStringLiteral("Interior o referencia"), address2, card));
    column->addWidget(formPairRow(captionedField(QStringLiteral("Colonia"), neighborhood, card),
                                  captionedField(QStringLiteral("Ciudad / municipio"), city, card), card));
    column->addWidget(formPairRow(captionedField(QStringLiteral("Estado"), state, card),
                                  captionedField(QStringLiteral("País"), country, card), card));
    return card;
}

QWidget* SupplierEditorPage::billingCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QFrame* card =
        formCard(QStringLiteral("Facturación y compras"), QStringLiteral("receipt_long"), parent, column);
    rfc = textField(QStringLiteral("supplierRfc"), form.rfc, card);
    rfc->setInputMethodHints(Qt::ImhUppercaseOnly);
    zip = textField(QStringLiteral("supplierZip"), form.zip, card);
    zip->setInputMethodHints(Qt::ImhDigitsOnly);
    legalName = textField(QStringLiteral("supplierLegalName"), form.legalName, card);
    paymentTerms = textField(QStringLiteral("supplierPaymentTerms"), form.paymentTerms, card);
    paymentTerms->setInputMethodHints(Qt::ImhDigitsOnly);
    auto* regime = new QComboBox(card);
    regime->setObjectName(QStringLiteral("supplierRegime"));
    // The code is stored as item data beside the visible text, so lookups and choices do not
    // depend on how the label is written.
    for (const CfdiCatalogEntry& entry : CfdiCatalog::regimes()) {
        const QString code = QString::fromUtf8(entry.code);
        regime->addItem(code + u' ' + QString::fromUtf8(entry.label), code);
    }
    const int shown = regime->findData(form.taxRegime);
    // findData gives -1 for a code the catalogue lacks; the box then shows 616 without writing it
    // to the form. setCurrentIndex does not emit `activated`, so the handler below would not
    // record this fallback even if it were connected earlier.
    regime->setCurrentIndex(shown >= 0 ? shown : regime->findData(QStringLiteral("616")));
    // Only a choice of the user changes the code: a stored code outside the catalogue stays until then.
    connect(regime, &QComboBox::activated, this, [this, regime](int index) {
        if (const QString code = regime->itemData(index).toString(); !code.isEmpty())
            form.taxRegime = code;
    });
    column->addWidget(formPairRow(captionedField(QStringLiteral("RFC"), rfc, card),
                                  captionedField(QStringLiteral("Código postal fiscal"), zip, card), card));
    column->addWidget(captionedField(QStringLiteral("Razón social"), legalName, card));
    column->addWidget(captionedField(QStringLiteral("Régimen fiscal"), regime, card));
    column->addWidget(captionedField(QStringLiteral("Plazo de pago (días)"), paymentTerms, card));
    return card;
}

QWidget* SupplierEditorPage::notesCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QFrame* card = formCard(QStringLiteral("Notas y estado"), QStringLiteral("notes"), parent, column);
    notes = new QPlainTextEdit(form.notes, card);
    notes->setObjectName(QStringLiteral("supplierNotes"));
    // Tab moves on to the switch instead of inserting a tab character into the notes.
    notes->setTabChangesFocus(true);
    // Room for four lines of text plus 28 pixels: a line spacing of 16 gives 64 + 24 + 4 = 92.
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 4 + 2 * 12 + 4);
    column->addWidget(captionedField(QStringLiteral("Notas"), notes, card));
    auto* active = new ToggleSwitch(card);
    active->setObjectName(QStringLiteral("supplierActive"));
    // Set before the connection below, so the handler runs for later toggles and not for this
    // starting value.
    active->setChecked(form.active);
    active->setAccessibleName(QStringLiteral("Proveedor activo"));
    connect(active, &QAbstractButton::toggled, this, [this](bool on) { form.active = on; });
    auto* caption = new QLabel(QStringLiteral("Proveedor activo"), card);
    caption->setBuddy(active);
    auto* row = new QHBoxLayout;
    row->addWidget(caption, 1);
    row->addWidget(active);
    column->addLayout(row);
    return card;
}

// Starts from a copy of `form`, because the regime and the active switch have no member widget to
// be read from. Every text field needs its line here: one left out would be saved with its loaded
// value and the user's edit would be lost.
SupplierForm SupplierEditorPage::typedForm() const {
    SupplierForm typed = form;
    typed.name = name->text();
    typed.contact = contact->text();
    typed.phone = phone->text();
    typed.email = email->text();
    typed.website = website->text();
    typed.address1 = address1->text();
    typed.address2 = address2->text();
    typed.neighborhood = neighborhood->text();
    typed.city = city->text();
    typed.state = state->text();
    typed.country = country->text();
    typed.rfc = rfc->text();
    typed.legalName = legalName->text();
    typed.zip = zip->text();
    typed.paymentTerms = paymentTerms->text();
    typed.notes = notes->toPlainText();
    return typed;
}

void SupplierEditorPage::save() {
    // Enter in a field arrives here even with the button disabled. After a successful save the
    // button stays disabled, so another Enter while the page closes cannot store a new supplier a
    // second time under another id.
    if (!saving->isEnabled())
        return;
    // Trimmed for this check alone, so a name of spaces is refused; typedForm passes the text on
    // as typed.
    if (name->text().trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("Escribe el nombre del proveedor"));
        return;
    }
    saving->setEnabled(false);
    // The stored record supplies just the id; the other values come from the form. For a new
    // supplier, or one the store does not return, a fresh id is made.
    const std::optional<Supplier> stored = supplierId ? store.supplierById(*supplierId) : std::nullopt;
    const Supplier supplier = supplierFromForm(typedForm(), stored ? stored->id : newUuid());
    try {
        store.saveSupplier(supplier);
    } catch (const std::exception& failure) {
        // Nothing was kept: the page stays with what was typed so the user can try again.
        showMessage(this, failureText(failure));
        // Re-enabled on failure alone; without this the guard at the top would refuse every
        // further try.
        saving->setEnabled(true);
        return;
    }
    // Emitted before the page is finished, so that listeners have the supplier by the time the
    // page is dismissed.
    emit saved(supplier);
    finishPageOf(*this);
}

// Opens the editor through the navigator and suspends until the page is left. `from` is used
// before the suspension and not after it, so it may go away meanwhile; the store is held by
// reference in the page and has to outlive it. Without a navigator the answer is none, and no page
// is made.
QCoro::Task<std::optional<Supplier>> showSupplierEditor(QWidget& from, VeltoStore& store,
                                                        std::optional<Supplier> supplier) {
    PageNavigator* navigator = PageNavigator::of(&from);
    if (navigator == nullptr)
        co_return std::nullopt;
    // An existing supplier has a key of its own, while openings for a new one share
    // "proveedor:nuevo", and so the same half-filled page.
    const QString key = QStringLiteral("proveedor:") + (supplier ? supplier->id : QStringLiteral("nuevo"));
    const QPointer<PushedPage> pushed = navigator->pushKeeping(key, [&] {
        auto* made = new SupplierEditorPage(store, supplier ? std::optional(supplier->id) : std::nullopt);
        const QPointer<PushedPage> page = navigator->push(made, made->title());
        page->addBarAction(made->saveButton());
        return page;
    });
    // The content is the editor in both cases, freshly made or kept from an earlier opening.
    auto* editor = qobject_cast<SupplierEditorPage*>(pushed->content());
    // Shared with the handler because a kept editor can outlive this coroutine: a reference to a
    // local would dangle if that editor saved later.
    const auto kept = std::make_shared<std::optional<Supplier>>();
    QObject::connect(editor, &SupplierEditorPage::saved, editor,
                     [kept](const Supplier& saved) { *kept = saved; });
    // Left, even when kept with what was typed, it has answered this opening.
    Settlement closed;
    QObject::connect(pushed, &PushedPage::dismissed, &closed, &Settlement::settled);
    // A page destroyed without being dismissed has to wake the wait as well, or the caller would
    // stay suspended. `closed` is a local QObject, so both connections end with the coroutine.
    QObject::connect(pushed, &QObject::destroyed, &closed, &Settlement::settled);
    co_await qCoro(&closed, &Settlement::settled);
    // Still empty if `saved` was not emitted during this opening.
    co_return *kept;
}

} // namespace velto
