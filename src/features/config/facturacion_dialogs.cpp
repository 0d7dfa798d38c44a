/*
 * Two dialogs of the invoicing settings, each a coroutine that builds its fields, waits for the
 * user and returns the typed values or nothing. askIssuer runs its own dialog and gathers four
 * values from it, while askFiscalSeries builds a body with one field and leaves the dialog to
 * askFieldText. Both share the helpers for captioned fields and for upper case, and neither saves
 * anything: the caller does that with the answer.
 */
#include "features/config/facturacion_dialogs.h"

#include "domain/fiscal/cfdi_catalog.h"
#include "widgets/ask_field_text.h"
#include "widgets/labels/text_labels.h"
#include "widgets/postal_code_field.h"
#include "widgets/responsive_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int facturacionDialogWidth = 420;

// Adds the caption and then the field to the column, so the order of the calls is the order on
// screen. The field is returned for further rules and for reading its text later.
QLineEdit* labelledField(const QString& label, const QString& objectName, const QString& text,
                         QVBoxLayout& column, QWidget* body) {
    auto* caption = new QLabel(label, body);
    auto* field = new QLineEdit(text, body);
    field->setObjectName(objectName);
    caption->setBuddy(field);
    column.addWidget(caption);
    column.addWidget(field);
    return field;
}

// Letters typed in lower case show in upper case where the cursor was.
void typeInUpperCase(QLineEdit* field) {
    // textEdited comes from the user's edits and not from setText, so the replacement below does
    // not call this handler again. It also means text put in by code stays as it is until the user
    // edits the field.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& typed) {
        const QString upper = typed.toUpper();
        if (upper == typed)
            return;
        // Read before setText, which moves the cursor to the end. Typing x in the middle of "AB"
        // gives "AxB" with the cursor at 2; after the text becomes "AXB" the cursor would be at 3
        // and is put back to 2.
        const int cursor = field->cursorPosition();
        field->setText(upper);
        field->setCursorPosition(cursor);
    });
}

} // namespace

// The fields come by value, so the coroutine has its own copy whatever the caller does while the
// dialog is open.
QCoro::Task<std::optional<NegocioFiscalFields>> askIssuer(QWidget* parent, NegocioFiscalFields shown) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLineEdit* rfc =
        labelledField(QStringLiteral("RFC"), QStringLiteral("issuerRfcField"), shown.rfc, *column, body);
    typeInUpperCase(rfc);
    QLineEdit* legalName = labelledField(QStringLiteral("Razon social"), QStringLiteral("issuerNameField"),
                                         shown.legalName, *column, body);
    QLineEdit* zip = labelledField(QStringLiteral("Codigo postal"), QStringLiteral("issuerZipField"),
                                   shown.zip, *column, body);
    takePostalCodeOnly(*zip);
    auto* regimeLabel = new QLabel(QStringLiteral("Regimen fiscal"), body);
    auto* regime = new QComboBox(body);
    regime->setObjectName(QStringLiteral("issuerRegimeChoice"));
    for (const CfdiCatalogEntry& entry : CfdiCatalog::regimes()) {
        const QString code = QString::fromUtf8(entry.code);
        // The label is what the user sees and the code travels as item data, which is what
        // findData and currentData work with below.
        regime->addItem(CfdiCatalog::regimeLabel(code), code);
    }
    // A stored code that is not in the catalogue gives index -1, which leaves the choice empty
    // instead of picking the first entry. If the user leaves it so, "612" is returned further
    // down.
    regime->setCurrentIndex(regime->findData(shown.regime));
    regimeLabel->setBuddy(regime);
    column->addWidget(regimeLabel);
    column->addWidget(regime);
    reserveDialogWidth(*column, facturacionDialogWidth);

    // Held through a QPointer because the parent can destroy the dialog while the coroutine waits.
    // The fields belong to the dialog's content, so they may be read only after the null test that
    // follows the wait.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(parent, QStringLiteral("Emisor"), body);
    dialog->setObjectName(QStringLiteral("issuerDialog"));
    dialog->addAction(QStringLiteral("Cerrar"), dialogCancelled);
    dialog->addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    rfc->setFocus();
    const std::optional<int> answer = co_await dialog->ask();
    // Gone with its parent while it was open.
    if (dialog.isNull())
        co_return std::nullopt;
    const QString chosenRegime = regime->currentData().toString();
    // The texts are copied out while the widgets still exist and are returned as typed, without
    // trimming.
    NegocioFiscalFields typed{.legalName = legalName->text(),
                              .rfc = rfc->text(),
                              .zip = zip->text(),
                              .regime = chosenRegime.isEmpty() ? QStringLiteral("612") : chosenRegime};
    dialog->deleteLater();
    // Any answer but the confirming one, including no answer at all, discards what was typed.
    if (answer != dialogConfirmed)
        co_return std::nullopt;
    co_return typed;
}

QCoro::Task<std::optional<QString>> askFiscalSeries(QWidget* parent, QString series) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLineEdit* field = labelledField(QStringLiteral("Serie interna / PAC"),
                                     QStringLiteral("fiscalSeriesField"), series, *column, body);
    typeInUpperCase(field);
    column->addWidget(
        mutedNote(QStringLiteral("Ej. A, F, TIJUANA. El PAC validará la serie al conectarlo."), body));
    column->addSpacing(8);
    column->addWidget(
        mutedNote(QStringLiteral("El PAC, certificados CSD, XML timbrado y complemento de pagos se "
                                 "conectarán como servicio seguro. No se guardan contraseñas ni "
                                 "archivos de certificado dentro de esta app."),
                  body));
    reserveDialogWidth(*column, facturacionDialogWidth);

    // Passes on the answer of askFieldText unchanged; the body goes along with the field so that
    // the notes appear in the same dialog.
    co_return co_await askFieldText(parent, QStringLiteral("Control de facturación"),
                                    QStringLiteral("fiscalSeriesDialog"), body, field);
}

} // namespace velto
