/*
 * Shows the business's identity and fiscal data in a form and writes them to the store when an
 * administrator saves. The form is built first, then filled once from the settings; after that,
 * store changes only update the header, the device id and the permissions, so they do not
 * overwrite what is being typed. Saving reads the fields, compares them with the stored data and
 * calls the store's setters one after another, reporting either the first failure or success in a
 * message.
 */
#include "features/config/negocio_page.h"

#include "data/store/velto_store.h"
#include "domain/enums/business_kind_labels.h"
#include "domain/fiscal/cfdi_catalog.h"
#include "features/config/negocio_fiscal_fields.h"
#include "theme/material_icons.h"
#include "widgets/failure_text.h"
#include "widgets/icon_glyph.h"
#include "widgets/labels/elided_label.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/postal_code_field.h"
#include "widgets/round_avatar.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int formWidth = 720;

QLabel* businessCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    return label;
}

QLineEdit* textField(const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    return field;
}

} // namespace

NegocioPage::NegocioPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("negocioPage"));
    // buildForm() creates the widgets that fillFields() and refresh() use, so it has to run before
    // both.
    scrollPageOver(*this, buildForm());
    // Called only here. Filling the fields again on a store change would discard unsaved typing.
    fillFields();
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    refresh();
}

QWidget* NegocioPage::buildForm() {
    auto* holder = new QWidget;
    auto* form = new QWidget(holder);
    // The layout centres a form that has reached its maximum. In a holder 1000 wide the margins
    // leave 968, the form takes 720 and 124 remain on each side.
    form->setMaximumWidth(formWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(16, 16, 16, 24);
    centred->addWidget(form);

    avatar = new RoundAvatar(56, form);
    avatar->setObjectName(QStringLiteral("negocioAvatar"));
    // A long name wraps onto a second line and ends with "…" rather than being cut mid-letter.
    headerName = new ElidedLabel(form, 2);
    headerName->setObjectName(QStringLiteral("negocioHeaderName"));
    headerName->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    headerKind = businessCaption(QString(), form);
    headerKind->setObjectName(QStringLiteral("negocioHeaderKind"));
    auto* headerTexts = new QVBoxLayout;
    headerTexts->setSpacing(2);
    headerTexts->addWidget(headerName);
    headerTexts->addWidget(headerKind);
    auto* header = new QHBoxLayout;
    header->setSpacing(14);
    header->addWidget(avatar);
    header->addLayout(headerTexts, 1);

    tradeName = textField(QStringLiteral("negocioTradeName"), form);
    kind = new QComboBox(form);
    kind->setObjectName(QStringLiteral("negocioKind"));
    // The enum value travels as an int in the item's data; fillFields() searches with the same
    // cast and save() casts it back.
    for (const BusinessKind each : allBusinessKinds)
        kind->addItem(businessKindLabel(each), static_cast<int>(each));

    legalName = textField(QStringLiteral("negocioLegalName"), form);
    rfc = textField(QStringLiteral("negocioRfc"), form);
    // Only the user's edits are turned into capitals; the text fillFields() sets does not emit
    // textEdited and is shown as stored.
    connect(rfc, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString upper = typed.toUpper();
        if (upper == typed)
            return;
        // setText() sends the cursor to the end, so its place is restored for edits in the middle.
        const int cursor = rfc->cursorPosition();
        rfc->setText(upper);
        rfc->setCursorPosition(cursor);
    });
    zip = textField(QStringLiteral("negocioZip"), form);
    takePostalCodeOnly(*zip);
    regime = new QComboBox(form);
    regime->setObjectName(QStringLiteral("negocioRegime"));
    // The visible text comes from the catalogue's label, while the bare code is kept as data for
    // searching and saving.
    for (const CfdiCatalogEntry& entry : CfdiCatalog::regimes()) {
        const QString code = QString::fromUtf8(entry.code);
        regime->addItem(CfdiCatalog::regimeLabel(code), code);
    }
    // Enter in any of the four text fields saves, so save() can be reached without the button.
    for (QLineEdit* field : {tradeName, legalName, rfc, zip})
        connect(field, &QLineEdit::returnPressed, this, &NegocioPage::save);

    saveButton = new QPushButton(materialIcon(QStringLiteral("save"), Qt::white),
                                 QStringLiteral("Guardar datos"), form);
    saveButton->setObjectName(QStringLiteral("negocioSave"));
    saveButton->setProperty("veltoRole", QStringLiteral("filled"));
    saveButton->setIconSize(QSize(20, 20));
    // Inside a dialog an auto-default button would also answer Enter, on top of the fields'
    // returnPressed.
    saveButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &NegocioPage::save);
    readOnlyNote =
        businessCaption(QStringLiteral("Sólo el administrador puede modificar estos datos."), form);
    readOnlyNote->setObjectName(QStringLiteral("negocioReadOnly"));
    readOnlyNote->setWordWrap(true);

    auto* divider = new QFrame(form);
    divider->setProperty("veltoRole", QStringLiteral("divider"));
    deviceId = businessCaption(QString(), form);
    deviceId->setObjectName(QStringLiteral("negocioDeviceId"));
    // Lets the user select the identifier with the mouse and copy it.
    deviceId->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* deviceTexts = new QVBoxLayout;
    deviceTexts->setSpacing(2);
    deviceTexts->addWidget(new QLabel(QStringLiteral("Identificador del dispositivo"), form));
    deviceTexts->addWidget(deviceId);
    auto* deviceRow = new QHBoxLayout;
    deviceRow->setSpacing(14);
    deviceRow->addWidget(new IconGlyph(QStringLiteral("devices"), 24, mutedTone, form));
    deviceRow->addLayout(deviceTexts, 1);

    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(header);
    column->addWidget(sectionTitle(QStringLiteral("Identidad"), form));
    column->addWidget(businessCaption(QStringLiteral("Nombre comercial"), form));
    column->addWidget(tradeName);
    column->addWidget(businessCaption(QStringLiteral("Tipo de empresa"), form));
    column->addWidget(kind);
    column->addWidget(sectionTitle(QStringLiteral("Datos fiscales internos"), form));
    auto* fiscalNote = businessCaption(
        QStringLiteral("Se muestran en recibos internos. El timbrado SAT permanece desactivado."), form);
    fiscalNote->setWordWrap(true);
    column->addWidget(fiscalNote);
    column->addWidget(businessCaption(QStringLiteral("Razón social"), form));
    column->addWidget(legalName);
    column->addWidget(businessCaption(QStringLiteral("RFC"), form));
    column->addWidget(rfc);
    column->addWidget(businessCaption(QStringLiteral("Código postal"), form));
    column->addWidget(zip);
    column->addWidget(businessCaption(QStringLiteral("Régimen fiscal"), form));
    column->addWidget(regime);
    column->addSpacing(12);
    column->addWidget(saveButton, 0, Qt::AlignRight);
    column->addWidget(readOnlyNote);
    column->addSpacing(12);
    column->addWidget(divider);
    column->addSpacing(8);
    column->addLayout(deviceRow);
    column->addStretch(1);
    return holder;
}

void NegocioPage::fillFields() {
    const StoreSettings& settings = store.settings();
    // The legal name may be the business name standing in for a missing one, so the field can show
    // text that is not stored as the legal name.
    const NegocioFiscalFields fiscal = NegocioFiscalFields::shownFor(settings);
    tradeName->setText(settings.businessName);
    // findData() gives -1 for a value without an item, which leaves the box with nothing chosen.
    kind->setCurrentIndex(kind->findData(static_cast<int>(settings.businessKind)));
    legalName->setText(fiscal.legalName);
    rfc->setText(fiscal.rfc);
    zip->setText(fiscal.zip);
    regime->setCurrentIndex(regime->findData(fiscal.regime));
}

// Runs at construction and on store changes, so a change of the signed-in user that the store
// reports also updates the permissions.
void NegocioPage::refresh() {
    const StoreSettings& settings = store.settings();
    avatar->showInitialOf(settings.businessName);
    headerName->setFullText(settings.businessName);
    headerKind->setText(businessKindLabel(settings.businessKind));
    deviceId->setText(settings.deviceId);
    const std::optional<AppUser>& user = store.state().currentUser;
    // With nobody signed in the page is read-only.
    const bool admin = user && user->role == UserRole::admin;
    // The list's type is spelled out because it mixes line edits and combo boxes, from which no
    // common pointer type would be deduced.
    for (QWidget* field : std::initializer_list<QWidget*>{tradeName, kind, legalName, rfc, zip, regime})
        field->setEnabled(admin);
    // save() reads this visibility as its permission, so the button must stay hidden for everyone
    // but an administrator.
    saveButton->setVisible(admin);
    readOnlyNote->setVisible(!admin);
}

void NegocioPage::save() {
    // isHidden() reflects the button's own setting from refresh(), whereas isVisible() would also
    // be false while a parent is not shown.
    if (saveButton->isHidden())
        return;
    const NegocioFiscalFields typed{.legalName = legalName->text(),
                                    .rfc = rfc->text(),
                                    .zip = zip->text(),
                                    .regime = regime->currentData().toString()};
    // The RFC decides for the whole fiscal group: without it the legal name, postal code and
    // regime are not saved either.
    const bool fiscalLeftOut = typed.rfc.trimmed().isEmpty();
    // Must be worked out before the name is saved, because shownFor() falls back on the business
    // name. With no legal name stored and "Ana" shown for it, renaming the business to "Luz" first
    // would make the untouched "Ana" look like an edit.
    const bool fiscalChanged = !typed.sameAs(NegocioFiscalFields::shownFor(store.settings()));
    const auto chosenKind = static_cast<BusinessKind>(kind->currentData().toInt());
    // The first call that throws skips the remaining ones, and its text is shown instead of the
    // success message.
    try {
        store.setBusinessName(tradeName->text());
        // The store is asked to change the kind only when another one was chosen.
        if (chosenKind != store.settings().businessKind)
            store.setBusinessKind(chosenKind);
        if (!fiscalLeftOut)
            store.setIssuer(typed.legalName, typed.regime, typed.rfc, typed.zip);
    } catch (const std::exception& failure) {
        showMessage(this, failureText(failure));
        return;
    }
    // The longer text appears only if something was really left out: erasing a stored RFC gives
    // it, while a business that never had fiscal data and typed none gets the plain one.
    showMessage(this,
                fiscalLeftOut && fiscalChanged
                    ? QStringLiteral("Datos del negocio guardados. Sin RFC no se guardan los datos fiscales.")
                    : QStringLiteral("Datos del negocio guardados"));
}

} // namespace velto
