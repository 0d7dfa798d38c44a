/*
 * Edits one customer through a form that lives in two places: texts stay in their input fields,
 * while codes, channel, birthday and switches are written into the form member as they change. The
 * constructor fills that member from the store and builds the cards from it. Saving merges both
 * halves, joins them with the record as stored at that moment and hands the result to the store; a
 * success closes the page, a failure leaves it open. The function at the end puts the page on the
 * navigator under a key per customer.
 */
#include "features/clientes/customer_editor_page.h"

#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "domain/fiscal/cfdi_catalog.h"
#include "features/clientes/contact_channels.h"
#include "theme/material_icons.h"
#include "widgets/failure_text.h"
#include "widgets/forms/form_card.h"
#include "widgets/icon_button.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/responsive_form_row.h"
#include "widgets/scroll_page.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>

namespace velto {

namespace {

constexpr int editorWidth = 880;
constexpr int fieldGap = 10;

// The catalogue's entries as "code label" with the code as value, showing `code` or else `fallback`.
QComboBox* catalogueBox(const QString& objectName, std::span<const CfdiCatalogEntry> entries,
                        const QString& code, const QString& fallback, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    for (const CfdiCatalogEntry& entry : entries) {
        const QString value = QString::fromUtf8(entry.code);
        box->addItem(value + u' ' + QString::fromUtf8(entry.label), value);
    }
    // findData gives -1 for a code that is not in the list. The box then shows the fallback, or no
    // selection if that is missing too; the caller's stored code is not touched.
    const int found = box->findData(code);
    box->setCurrentIndex(found >= 0 ? found : box->findData(fallback));
    return box;
}

QString birthdayLine(const std::optional<DateTime>& birthday) {
    return birthday ? birthday->date().toString(QStringLiteral("dd/MM/yyyy"))
                    : QStringLiteral("Sin registrar");
}

} // namespace

CustomerEditorPage::CustomerEditorPage(VeltoStore& store, std::optional<QString> customerId, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , customerId(std::move(customerId)) {
    setObjectName(QStringLiteral("customerEditor"));
    // The parameter was moved from above, so the member must be read here. The pointer serves only
    // the constructor; later code looks the customer up again.
    const Customer* stored = this->customerId ? store.customerById(this->customerId) : nullptr;
    form = CustomerForm::of(stored);
    saving =
        new QPushButton(materialIcon(QStringLiteral("save"), Qt::white), QStringLiteral("Guardar"), this);
    saving->setObjectName(QStringLiteral("customerSave"));
    saving->setProperty("veltoRole", QStringLiteral("filled"));
    saving->setAutoDefault(false);
    connect(saving, &QPushButton::clicked, this, &CustomerEditorPage::save);
    // The cards read form and create the input fields, so form has to be filled before this, and
    // name can become the focus proxy only after it.
    scrollPageOver(*this, buildCards());
    setFocusProxy(name);
    if (stored != nullptr) {
        // Only a customer found at opening is watched; a new one has no record that could vanish.
        // Each change looks the id up again instead of keeping the pointer, since its record may
        // be the one that went.
        connect(&store, &VeltoStore::changed, this, [this] {
            if (this->store.customerById(this->customerId) == nullptr)
                dropPageOf(*this, QStringLiteral("El cliente que editabas ya no existe."));
        });
    }
}

QString CustomerEditorPage::title() const {
    return customerId ? QStringLiteral("Cliente") : QStringLiteral("Nuevo cliente");
}

QWidget* CustomerEditorPage::buildCards() {
    // The holder has no parent yet; the constructor passes it to scrollPageOver. The column inside
    // stops at 880 px and the layout centres it: a holder 1232 px wide has 1200 between its
    // margins, which leaves 160 on either side.
    auto* holder = new QWidget;
    auto* column = new QWidget(holder);
    column->setMaximumWidth(editorWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(16, 16, 16, 24);
    centred->addWidget(column);
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(12);
    cards->addWidget(generalCard(column));
    cards->addWidget(notesCard(column));
    cards->addWidget(addressCard(column));
    cards->addWidget(fiscalCard(column));
    cards->addWidget(communicationCard(column));
    cards->addStretch(1);
    return holder;
}

QLineEdit* CustomerEditorPage::textField(const QString& objectName, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    connect(field, &QLineEdit::returnPressed, this, &CustomerEditorPage::save);
    return field;
}

QWidget* CustomerEditorPage::generalCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QFrame* card =
        formCard(QStringLiteral("Datos generales"), QStringLiteral("person_outline"), parent, column);
    name = textField(QStringLiteral("customerName"), form.name, card);
    phone = textField(QStringLiteral("customerPhone"), form.phone, card);
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    email = textField(QStringLiteral("customerEmail"), form.email, card);
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(captionedField(QStringLiteral("Nombre o nombre comercial"), name, card));
    column->addWidget(formPairRow(captionedField(QStringLiteral("Teléfono"), phone, card),
                                  captionedField(QStringLiteral("Correo"), email, card), card));

    auto* birthdayRow = new QHBoxLayout;
    birthdayRow->setSpacing(12);
    birthdayRow->addWidget(new IconGlyph(QStringLiteral("cake"), 24, mutedTone, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new QLabel(QStringLiteral("Fecha de nacimiento"), card));
    birthdayText = new QLabel(card);
    birthdayText->setObjectName(QStringLiteral("customerBirthday"));
    birthdayText->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(birthdayText);
    birthdayRow->addLayout(texts, 1);
    clearBirthday = new IconButton(QStringLiteral("close"), QStringLiteral("Quitar fecha"), card);
    clearBirthday->setObjectName(QStringLiteral("customerBirthdayClear"));
    connect(clearBirthday, &QToolButton::clicked, this, [this] {
        form.birthday.reset();
        showBirthday();
    });
    auto* pick = new IconButton(QStringLiteral("calendar_month"), QStringLiteral("Elegir fecha"), card);
    pick->setObjectName(QStringLiteral("customerBirthdayPick"));
    // The returned task is not awaited: a QCoro task starts at once and runs on after its handle
    // is gone.
    connect(pick, &QToolButton::clicked, this, [this] { pickBirthday(); });
    birthdayRow->addWidget(clearBirthday);
    birthdayRow->addWidget(pick);
    column->addLayout(birthdayRow);
    // Comes last because it needs both the text label and the clear button.
    showBirthday();
    return card;
}

QWidget* CustomerEditorPage::notesCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QFrame* card = formCard(QStringLiteral("Notas internas"), QStringLiteral("notes"), parent, column);
    notes = new QPlainTextEdit(form.notes, card);
    notes->setObjectName(QStringLiteral("customerNotes"));
    notes->setTabChangesFocus(true);
    const int lineHeight = notes->fontMetrics().lineSpacing();
    // Four lines of text and a fixed allowance of 28 px: a line spacing of 17 gives 68 + 24 + 4 =
    // 96.
    notes->setFixedHeight(lineHeight * 4 + 2 * 12 + 4);
    column->addWidget(captionedField(QStringLiteral("Notas"), notes, card));
    return card;
}

QWidget* CustomerEditorPage::addressCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QFrame* card = formCard(QStringLiteral("Dirección"), QStringLiteral("location_on"), parent, column);
    address1 = textField(QStringLiteral("customerAddress1"), form.address1, card);
    address2 = textField(QStringLiteral("customerAddress2"), form.address2, card);
    colony = textField(QStringLiteral("customerColony"), form.colony, card);
    city = textField(QStringLiteral("customerCity"), form.city, card);
    state = textField(QStringLiteral("customerState"), form.state, card);
    country = textField(QStringLiteral("customerCountry"), form.country, card);
    column->addWidget(captionedField(QStringLiteral("Calle y número"), address1, card));
    column->addWidget(captionedField(QStringLiteral("Interior o referencia"), address2, card));
    column->addWidget(formPairRow(captionedField(QStringLiteral("Colonia"), colony, card),
                                  captionedField(QStringLiteral("Ciudad / municipio"), city, card), card));
    auto* countryBox = new QWidget(card);
    auto* countryColumn = new QVBoxLayout(countryBox);
    countryColumn->setContentsMargins(0, 0, 0, 0);
    countryColumn->setSpacing(2);
    countryColumn->addWidget(captionedField(QStringLiteral("País"), country, countryBox));
    countryColumn->addWidget(mutedNote(QStringLiteral("MEX"), countryBox));
    column->addWidget(formPairRow(captionedField(QStringLiteral("Estado"), state, card), countryBox, card));
    return card;
}

QWidget* CustomerEditorPage::fiscalCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QFrame* card = formCard(QStringLiteral("Datos fiscales"), QStringLiteral("receipt"), parent, column);
    rfc = textField(QStringLiteral("customerRfc"), form.rfc, card);
    // A hint for on-screen keyboards, which forces nothing; customerFromForm turns the text into
    // upper case.
    rfc->setInputMethodHints(Qt::ImhUppercaseOnly);
    legal = textField(QStringLiteral("customerLegalName"), form.legal, card);
    zip = textField(QStringLiteral("customerZip"), form.zip, card);
    zip->setInputMethodHints(Qt::ImhDigitsOnly);
    // The fallbacks of both boxes are the codes CustomerForm::of gives a customer without one, so
    // box and form agree in that case. With a stored code that the catalogue lacks, this box shows
    // 616 while the form still holds the stored code.
    QComboBox* regime = catalogueBox(QStringLiteral("customerRegime"), CfdiCatalog::regimes(), form.taxRegime,
                                     QStringLiteral("616"), card);
    QComboBox* use = catalogueBox(QStringLiteral("customerCfdiUse"), CfdiCatalog::uses(), form.cfdiUse,
                                  QStringLiteral("S01"), card);
    // Only a choice of the user changes the code: a stored code outside the catalogue stays until then.
    connect(regime, &QComboBox::activated, this, [this, regime](int index) {
        // The signal also comes when the user picks the entry already shown, so choosing the
        // displayed fallback does replace a code outside the catalogue. An entry without a code
        // changes nothing.
        if (const QString code = regime->itemData(index).toString(); !code.isEmpty())
            form.taxRegime = code;
    });
    connect(use, &QComboBox::activated, this, [this, use](int index) {
        if (const QString code = use->itemData(index).toString(); !code.isEmpty())
            form.cfdiUse = code;
    });
    column->addWidget(captionedField(QStringLiteral("RFC"), rfc, card));
    column->addWidget(captionedField(QStringLiteral("Razón social"), legal, card));
    column->addWidget(captionedField(QStringLiteral("Código postal fiscal"), zip, card));
    column->addWidget(captionedField(QStringLiteral("Régimen fiscal"), regime, card));
    column->addWidget(captionedField(QStringLiteral("Uso CFDI predeterminado"), use, card));
    return card;
}

QWidget* CustomerEditorPage::communicationCard(QWidget* parent) {
    QVBoxLayout* column = nullptr;
    QFrame* card =
        formCard(QStringLiteral("Preferencias de comunicación"), QStringLiteral("chat"), parent, column);
    auto* channel = new QComboBox(card);
    channel->setObjectName(QStringLiteral("customerChannel"));
    addContactChannels(*channel);
    channel->setCurrentIndex(channel->findData(static_cast<int>(form.channel)));
    connect(channel, &QComboBox::activated, this, [this, channel](int index) {
        form.channel = static_cast<ContactChannel>(channel->itemData(index).toInt());
    });
    column->addWidget(captionedField(QStringLiteral("Canal preferido"), channel, card));
    column->addSpacing(8 - fieldGap);
    switchRow(QStringLiteral("Confirmaciones y recordatorios de citas"),
              QStringLiteral("customerAppointmentMessages"), form.appointmentMessages,
              &CustomerForm::appointmentMessages, *column, card);
    switchRow(QStringLiteral("Ofertas y promociones"), QStringLiteral("customerOffers"), form.offers,
              &CustomerForm::offers, *column, card);
    switchRow(QStringLiteral("Cumpleaños y momentos especiales"), QStringLiteral("customerSpecialMoments"),
              form.specialMoments, &CustomerForm::specialMoments, *column, card);
    switchRow(QStringLiteral("Atención por mensajería"), QStringLiteral("customerServiceChat"),
              form.serviceChat, &CustomerForm::serviceChat, *column, card);
    switchRow(QStringLiteral("No contactar"), QStringLiteral("customerDoNotContact"), form.doNotContact,
              &CustomerForm::doNotContact, *column, card);
    return card;
}

// One method serves all the switches: the pointer to member says which bool of the form the toggle
// writes, and must name the same flag that gave the starting value.
ToggleSwitch* CustomerEditorPage::switchRow(const QString& label, const QString& objectName, bool on,
                                            bool CustomerForm::*flag, QVBoxLayout& column, QWidget* parent) {
    auto* toggle = new ToggleSwitch(parent);
    toggle->setObjectName(objectName);
    // Set before the connection exists, so the starting value is not written back.
    toggle->setChecked(on);
    toggle->setAccessibleName(label);
    connect(toggle, &QAbstractButton::toggled, this, [this, flag](bool checked) { form.*flag = checked; });
    auto* caption = new QLabel(label, parent);
    caption->setWordWrap(true);
    caption->setBuddy(toggle);
    auto* row = new QHBoxLayout;
    row->addWidget(caption, 1);
    row->addWidget(toggle);
    column.addLayout(row);
    return toggle;
}

// Brings the row in line with form.birthday and has to follow each change of it: the text, and the
// clear button, visible only while there is a date to clear.
void CustomerEditorPage::showBirthday() {
    birthdayText->setText(birthdayLine(form.birthday));
    clearBirthday->setVisible(form.birthday.has_value());
}

QCoro::Task<> CustomerEditorPage::pickBirthday() {
    // The page can be destroyed while the dialog is open. This pointer lives in the coroutine and
    // not in the page, so it can still be asked after the wait.
    const QPointer<QWidget> alive(this);
    const QDate today = now().date();
    // The picker starts at the date held in the form or, without one, at 1 January thirty years
    // before the current year.
    const QDate initial = form.birthday ? form.birthday->date() : QDate(today.year() - 30, 1, 1);
    const std::optional<QDate> picked =
        co_await pickDate(*this, QStringLiteral("Fecha de nacimiento"), QDate(1900, 1, 1), today, initial);
    // Without a date the form stays as it was; without the page, no member may be touched after
    // the wait.
    if (!picked || alive.isNull())
        co_return;
    form.birthday = DateTime::local(picked->year(), picked->month(), picked->day());
    showBirthday();
}

CustomerForm CustomerEditorPage::typedForm() const {
    // The copy brings the chosen values; its texts are still those read at opening and are
    // replaced one by one below. A new text field needs a line here too, or its input is lost on
    // save.
    CustomerForm typed = form;
    typed.name = name->text();
    typed.phone = phone->text();
    typed.email = email->text();
    typed.notes = notes->toPlainText();
    typed.address1 = address1->text();
    typed.address2 = address2->text();
    typed.colony = colony->text();
    typed.city = city->text();
    typed.state = state->text();
    typed.country = country->text();
    typed.rfc = rfc->text();
    typed.legal = legal->text();
    typed.zip = zip->text();
    return typed;
}

void CustomerEditorPage::save() {
    // Return in a text field calls save without passing through the button, so the button's state
    // is tested here. It stays disabled after a success, so a second Return while the page closes
    // cannot store a new customer twice.
    if (!saving->isEnabled())
        return;
    if (name->text().trimmed().isEmpty()) {
        showMessage(this, QStringLiteral("Escribe el nombre del cliente"));
        return;
    }
    saving->setEnabled(false);
    // Looked up again now, so points, price rules and the other fields the form does not show come
    // from the current record and not from the one read at opening. Without a record the customer
    // is new and gets a fresh id; with one the id argument is not read.
    const Customer* found = store.customerById(customerId);
    const std::optional<Customer> stored = found != nullptr ? std::optional<Customer>(*found) : std::nullopt;
    Customer customer =
        customerFromForm(typedForm(), stored ? &*stored : nullptr, stored ? QString() : newUuid(), now());
    try {
        store.saveCustomer(std::move(customer));
    } catch (const std::exception& failure) {
        // The page keeps what was typed so the user can try again.
        showMessage(this, failureText(failure));
        // Without this the test at the top would turn down every further try.
        saving->setEnabled(true);
        return;
    }
    emit saved();
    finishPageOf(*this);
}

CustomerEditorPage* showCustomerEditor(QWidget& context, VeltoStore& store,
                                       const std::optional<QString>& customerId) {
    PageNavigator* navigator = PageNavigator::of(&context);
    if (navigator == nullptr)
        return nullptr;
    // A customer with id 42 gets "cliente:42", and every new one shares "cliente:nuevo", so an
    // unfinished new customer can be found again under the same key.
    const QString key = QStringLiteral("cliente:") + customerId.value_or(QStringLiteral("nuevo"));
    const QPointer<PushedPage> pushed = navigator->pushKeeping(key, [&] {
        auto* editor = new CustomerEditorPage(store, customerId);
        const QPointer<PushedPage> made = navigator->push(editor, editor->title());
        made->addBarAction(editor->saveButton());
        return made;
    });
    // The editor is taken from the pushed page and not from the lambda, so a page that was kept is
    // returned the same way as one just made.
    return qobject_cast<CustomerEditorPage*>(pushed->content());
}

} // namespace velto
