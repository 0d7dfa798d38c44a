/*
 * Collects the receptor's fiscal data for a ticket's document and keeps asking until a request is
 * accepted or the user closes the dialog. The form fills its fields once, from the customer if
 * there is one, and afterwards holds only what is typed. On the request button the dialog checks
 * the RFC first, then passes the typed data to the caller's sender. A returned refusal is shown in
 * the form, and no refusal closes the dialog. Two notes share the reporting, one beside the RFC
 * and one under the form, and showing either hides the other.
 */
#include "features/facturas/invoice_receptor_form.h"

#include "domain/fiscal/cfdi_catalog.h"
#include "domain/models/customers/customer.h"
#include "domain/models/sales/sale.h"
#include "features/facturas/invoice_texts.h"
#include "widgets/labels/text_labels.h"
#include "widgets/postal_code_field.h"
#include "widgets/responsive_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <span>

namespace velto {

namespace {

constexpr int receptorDialogWidth = 460;

QLineEdit* textField(const QString& name, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    return field;
}

// The bare code is kept as each item's data, so the stored code can be found again and the request
// carries the code without its label.
QComboBox* catalogueChoice(const QString& name, std::span<const CfdiCatalogEntry> entries,
                           const std::optional<QString>& stored, const QString& fallback, QWidget* parent) {
    auto* choice = new QComboBox(parent);
    choice->setObjectName(name);
    for (const CfdiCatalogEntry& entry : entries) {
        const QString code = QString::fromUtf8(entry.code);
        choice->addItem(code + QLatin1Char(' ') + QString::fromUtf8(entry.label), code);
    }
    // A code that is absent, or that the catalogue does not list, gives -1 and selects the
    // fallback instead.
    const int storedIndex = stored ? choice->findData(*stored) : -1;
    choice->setCurrentIndex(storedIndex >= 0 ? storedIndex : choice->findData(fallback));
    return choice;
}

// A field under its label, with a help line below when there is one; a refusal of the field stands
// right under it.
void addLabelled(QVBoxLayout& column, const QString& label, QWidget* field, const QString& help = {},
                 QLabel* fieldRefusal = nullptr) {
    auto* caption = new QLabel(label, field->parentWidget());
    caption->setBuddy(field);
    column.addSpacing(4);
    column.addWidget(caption);
    column.addWidget(field);
    if (fieldRefusal != nullptr)
        column.addWidget(fieldRefusal);
    if (!help.isEmpty())
        column.addWidget(invoiceSmallText(help, field->parentWidget()));
}

} // namespace

// The customer may be null, which leaves the texts empty and the choices at their fallbacks. Sale
// and customer are read only here; the form keeps no reference to either.
InvoiceReceptorForm::InvoiceReceptorForm(const Sale& sale, const Customer* customer, MoneyCurrency suggested,
                                         QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        invoiceBoldText(QStringLiteral("Total del ticket ") + moneyOf(sale.currency, sale.total), this));
    column->addWidget(invoiceSmallText(QStringLiteral("Faltan o son inválidos datos fiscales del receptor. "
                                                      "Captura RFC, razón social, CP, régimen y uso CFDI."),
                                       this));
    column->addWidget(invoiceSmallText(
        QStringLiteral(
            "Sin PAC/CSD: la solicitud queda pendiente de emisión. El ticket operativo no es CFDI."),
        this));

    currency = new QComboBox(this);
    currency->setObjectName(QStringLiteral("invoiceCurrencyChoice"));
    currency->addItem(QStringLiteral("Pesos mexicanos (MXN)"), int(MoneyCurrency::mxn));
    currency->addItem(QStringLiteral("Dólares estadounidenses (USD)"), int(MoneyCurrency::usd));
    currency->setCurrentIndex(currency->findData(int(suggested)));
    addLabelled(*column, QStringLiteral("Moneda del documento"), currency);

    // Takes a pointer to one of the customer's optional texts, so that a missing customer and a
    // missing value both end as an empty text.
    const auto stored = [customer](std::optional<QString> Customer::*field) {
        return customer != nullptr ? (customer->*field).value_or(QString()) : QString();
    };
    // Raised here too, because the handler below reacts only to the user's edits and not to text
    // set by code.
    rfc = textField(QStringLiteral("receptorRfcField"), stored(&Customer::rfc).toUpper(), this);
    // Letters are typed as capitals.
    connect(rfc, &QLineEdit::textEdited, rfc, [field = rfc](const QString& text) {
        if (const QString upper = text.toUpper(); upper != text) {
            // Setting the text moves the cursor to the end, so its position is put back; otherwise
            // a letter typed in the middle would send the next one to the end. The inner setText
            // does not emit textEdited, so the handler does not call itself.
            const int cursor = field->cursorPosition();
            field->setText(upper);
            field->setCursorPosition(cursor);
        }
    });
    rfcRefusal = refusalNote(QStringLiteral("receptorRfcRefusal"), this);
    // The reason goes away at the first edit, as it was about the text before it.
    connect(rfc, &QLineEdit::textEdited, rfcRefusal, &QLabel::hide);
    addLabelled(*column, QStringLiteral("RFC receptor"), rfc,
                QStringLiteral("Obligatorio. Público en general: XAXX010101000"), rfcRefusal);

    QString fiscalName = stored(&Customer::legalName);
    // A blank legal name falls back to the customer's ordinary name as a starting point for the
    // user to correct.
    if (fiscalName.trimmed().isEmpty())
        fiscalName = customer != nullptr ? customer->name : QString();
    name = textField(QStringLiteral("receptorNameField"), fiscalName, this);
    addLabelled(*column, QStringLiteral("Razón social / nombre fiscal"), name,
                QStringLiteral("Exacto como en el SAT"));

    zip = textField(QStringLiteral("receptorZipField"), stored(&Customer::fiscalZip), this);
    takePostalCodeOnly(*zip);
    addLabelled(*column, QStringLiteral("Código postal fiscal"), zip,
                QStringLiteral("5 dígitos del domicilio fiscal"));

    email = textField(QStringLiteral("receptorEmailField"), stored(&Customer::email), this);
    addLabelled(*column, QStringLiteral("Correo (opcional)"), email);

    use =
        catalogueChoice(QStringLiteral("cfdiUseChoice"), CfdiCatalog::uses(),
                        customer != nullptr ? customer->cfdiUse : std::nullopt, QStringLiteral("G03"), this);
    addLabelled(*column, QStringLiteral("Uso CFDI"), use);
    regime = catalogueChoice(QStringLiteral("receptorRegimeChoice"), CfdiCatalog::regimes(),
                             customer != nullptr ? customer->taxRegime : std::nullopt, QStringLiteral("601"),
                             this);
    addLabelled(*column, QStringLiteral("Régimen receptor"), regime);
    refusal = refusalNote(QStringLiteral("invoiceRequestRefusal"), this);
    column->addSpacing(4);
    column->addWidget(refusal);
    reserveDialogWidth(*column, receptorDialogWidth);
}

// Acceptance leaves both notes untouched. A refusal clears the general note, shows the reason
// beside the field and moves the focus there.
bool InvoiceReceptorForm::rfcAccepted() {
    const std::optional<QString> refused = receptorRfcRefusal(rfc->text());
    if (!refused)
        return true;
    refusal->hide();
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    velto::showRefusal(*rfcRefusal, *refused);
    rfc->setFocus();
    return false;
}

void InvoiceReceptorForm::showRefusal(const QString& text) {
    rfcRefusal->hide();
    velto::showRefusal(*refusal, text);
}

// Texts go out as typed, without trimming. The choices are read from the item data: codes for
// regime and use, the enumerator's number for the currency.
InvoiceRequest InvoiceReceptorForm::request() const {
    return InvoiceRequest{.receptorRfc = rfc->text(),
                          .receptorName = name->text(),
                          .receptorZip = zip->text(),
                          .receptorRegime = regime->currentData().toString(),
                          .cfdiUse = use->currentData().toString(),
                          .email = email->text(),
                          .currency = MoneyCurrency(currency->currentData().toInt())};
}

QCoro::Task<> askInvoiceReceptor(QWidget& context, const Sale& sale, const Customer* customer,
                                 MoneyCurrency suggested, InvoiceRequestSender send) {
    // Sale, customer and context are used only up to the wait below, so the caller's objects need
    // not outlast it.
    auto* form = new InvoiceReceptorForm(sale, customer, suggested);
    form->setObjectName(QStringLiteral("invoiceReceptorForm"));
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(
        &context, QStringLiteral("Datos fiscales · ticket #") + sale.folio(), form, std::nullopt, true);
    dialog->setObjectName(QStringLiteral("invoiceReceptorDialog"));
    dialog->addAction(QStringLiteral("Cerrar"), dialogCancelled);
    QPushButton* const requesting =
        dialog->addAction(QStringLiteral("Solicitar factura"), dialogConfirmed, true);
    // Only a request that went through closes the form.
    QObject::disconnect(requesting, &QPushButton::clicked, dialog.data(), nullptr);
    // This connection must come after the disconnect: it has the dialog as its context as well, so
    // the disconnect would remove it too. The sender is captured by reference, as the parameter
    // lives in the coroutine's frame, which lasts through the wait.
    QObject::connect(requesting, &QPushButton::clicked, dialog.data(), [&send, form, dialog] {
        if (!form->rfcAccepted())
            return;
        // The RFC is checked before this point, so a refusal here concerns the request as a whole
        // and goes to the note under the form.
        if (const std::optional<QString> refused = send(form->request())) {
            form->showRefusal(*refused);
            return;
        }
        // Ends the wait below; a refused request returns earlier and leaves the dialog open for
        // another try.
        dialog->accept();
    });
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    // The focus starts on the RFC, although the currency choice stands above it.
    form->firstField()->setFocus();
    // The answer is dropped: the caller learns of a successful request through its own sender.
    co_await asking;
    if (dialog != nullptr)
        dialog->deleteLater();
}

} // namespace velto
