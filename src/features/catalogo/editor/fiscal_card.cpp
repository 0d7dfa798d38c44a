/*
 * Builds the tax card, whose widgets write straight into the editor state held by the
 * EditorContext. fiscalCard draws the sellable switch first and calls addSatFields only while the
 * article is sellable. The two changes that alter what is drawn, the switch and a key picked from
 * the catalogue, update the state and then call rebuild; the drop-downs just store their value.
 * The handlers hold references to the context and its state, so both must outlive the widgets.
 */
#include "features/catalogo/editor/fiscal_card.h"

#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "features/catalogo/sat_product_service_picker.h"
#include "theme/material_icons.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_form_row.h"
#include "widgets/still_shown.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace velto {

namespace {

struct FiscalChoice {
    QString value;
    QString label;
};

const std::vector<FiscalChoice>& unitKeyChoices() {
    static const std::vector<FiscalChoice> choices{
        {QStringLiteral("H87"), QStringLiteral("Pieza")},
        {QStringLiteral("E48"), QStringLiteral("Unidad de servicio")},
        {QStringLiteral("ACT"), QStringLiteral("Actividad")},
        {QStringLiteral("KGM"), QStringLiteral("Kilogramo")},
        {QStringLiteral("LTR"), QStringLiteral("Litro")},
        {QStringLiteral("MTR"), QStringLiteral("Metro")},
        {QStringLiteral("XBX"), QStringLiteral("Caja")}};
    return choices;
}

const std::vector<FiscalChoice>& taxObjectChoices() {
    static const std::vector<FiscalChoice> choices{
        {QStringLiteral("01"), QStringLiteral("No objeto de impuesto")},
        {QStringLiteral("02"), QStringLiteral("Sí objeto de impuesto")},
        {QStringLiteral("03"), QStringLiteral("Sí objeto y no obligado al desglose")},
        {QStringLiteral("04"), QStringLiteral("Sí objeto y no causa impuesto")},
        {QStringLiteral("05"), QStringLiteral("Sí objeto, IVA crédito PODEBI")},
        {QStringLiteral("06"), QStringLiteral("Sí objeto IVA, no traslado IVA")}};
    return choices;
}

struct IvaChoice {
    // A fraction, not a percentage: 0.16 is the rate labelled 16%.
    double rate;
    QString label;
};

const std::vector<IvaChoice>& ivaChoices() {
    static const std::vector<IvaChoice> choices{
        {0, QStringLiteral("No trasladar IVA")}, {0.08, QStringLiteral("8%")}, {0.16, QStringLiteral("16%")}};
    return choices;
}

// A drop-down of "value label" entries showing `current`; a stored value that is none of them is shown
// as one more entry, by itself, so that it stays until another is picked.
QComboBox* codeChoice(const std::vector<FiscalChoice>& choices, const QString& current, const QString& name,
                      QWidget* parent, const std::function<void(const QString&)>& chosen) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const FiscalChoice& choice : choices)
        box->addItem(choice.value + QLatin1Char(' ') + choice.label, choice.value);
    // The lookup is exact and case sensitive, so a stored "h87" does not match H87 and becomes an
    // eighth unit entry. Adding it before the next lookup means that findData then has an entry to
    // return.
    if (box->findData(current) < 0)
        box->addItem(current, current);
    box->setCurrentIndex(box->findData(current));
    // activated fires when the user picks an entry, not when code sets the index, so showing the
    // stored value does not call chosen. The entry's data is passed on because its text also
    // carries the label.
    QObject::connect(box, &QComboBox::activated, box,
                     [box, chosen](int index) { chosen(box->itemData(index).toString()); });
    return box;
}

// Does for rates what codeChoice does for codes, keeping an unlisted rate selectable. A stored
// 0.11 matches none of the three choices, so it is appended at index 3 and shown until another is
// picked.
QComboBox* ivaChoice(double current, QWidget* parent, const std::function<void(double)>& chosen) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("fiscalIvaRate"));
    int shown = -1;
    for (const IvaChoice& choice : ivaChoices()) {
        // The tolerance absorbs floating-point rounding, so a rate that is a hair off 0.16 still
        // selects 16%. count() is read before addItem and is therefore the index this entry is
        // about to get, 2 in the case of 0.16.
        if (std::abs(choice.rate - current) < 1e-9)
            shown = box->count();
        box->addItem(choice.label, choice.rate);
    }
    if (shown < 0) {
        shown = box->count();
        // Written as the shortest text that reads back as the same double, so 0.11 appears as
        // "0.11", a fraction without a percent sign. The exact number is kept as the entry's data.
        box->addItem(QString::number(current, 'g', QLocale::FloatingPointShortest), current);
    }
    box->setCurrentIndex(shown);
    QObject::connect(box, &QComboBox::activated, box,
                     [box, chosen](int index) { chosen(box->itemData(index).toDouble()); });
    return box;
}

// A coroutine that waits for the picker and then stores the code. The page comes as a QPointer
// held in the coroutine's own frame, because the editor may go away while the picker is open. The
// page must exist at the call, since it is dereferenced before the first wait.
QCoro::Task<> pickProductServiceKey(QPointer<QWidget> page, EditorContext* context) {
    const std::optional<cloud::SatProductServiceKey> key =
        co_await pickSatProductService(*page, context->store);
    // Tested before the context is touched, so nothing is written once the page is gone or when no
    // key was picked.
    if (!stillShown(page) || !key)
        co_return;
    context->state.cfdiProductService = key->code;
    // The key field was filled from the state when it was built, so a rebuild is what makes the
    // new code appear in it.
    context->rebuild();
}

void addSatFields(EditorContext& context, QVBoxLayout& column, QWidget* content) {
    ArticuloEditorState& state = context.state;
    auto* keyRow = new ResponsiveFormRow(Qt::AlignBottom, content);
    QLineEdit* key = boundLine(state.cfdiProductService, QStringLiteral("fiscalProductService"), content);
    key->setPlaceholderText(QStringLiteral("Buscar o capturar clave"));
    key->setInputMethodHints(Qt::ImhPreferNumbers);
    keyRow->addField(fieldBox(QStringLiteral("Clave SAT producto / servicio"), key, content), 1);
    keyRow->addGap(10);
    auto* search = new QPushButton(materialIcon(QStringLiteral("search"), QColor(128, 128, 128)),
                                   QStringLiteral("Buscar"), content);
    search->setObjectName(QStringLiteral("fiscalSearch"));
    // Inside a dialog a push button is auto-default, and Enter typed in a field could press it and
    // open the search.
    search->setAutoDefault(false);
    // The click handler does not wait for the task; the coroutine carries on by itself once the
    // picker answers.
    QObject::connect(search, &QPushButton::clicked, content,
                     [&context] { pickProductServiceKey(context.page, &context); });
    keyRow->addField(search);
    column.addWidget(keyRow);

    auto* unitRow = new ResponsiveFormRow(Qt::AlignTop, content);
    unitRow->addField(
        fieldBox(QStringLiteral("Clave de unidad SAT"),
                 codeChoice(unitKeyChoices(), state.cfdiUnitCode, QStringLiteral("fiscalUnitCode"), content,
                            [&state](const QString& code) { state.cfdiUnitCode = code; }),
                 content),
        1);
    unitRow->addGap(10);
    QLineEdit* unitName = boundLine(state.cfdiUnitName, QStringLiteral("fiscalUnitName"), content);
    unitName->setPlaceholderText(QStringLiteral("Pieza, hora, caja…"));
    unitRow->addField(fieldBox(QStringLiteral("Unidad comercial (opcional)"), unitName, content), 1);
    column.addWidget(unitRow);

    column.addWidget(
        fieldBox(QStringLiteral("Objeto de impuesto"),
                 codeChoice(taxObjectChoices(), state.cfdiTaxObject, QStringLiteral("fiscalTaxObject"),
                            content, [&state](const QString& code) { state.cfdiTaxObject = code; }),
                 content));
    column.addWidget(fieldBox(
        QStringLiteral("IVA trasladado"),
        ivaChoice(state.cfdiIvaRate, content, [&state](double rate) { state.cfdiIvaRate = rate; }), content));
}

} // namespace

// Turning the switch off hides the SAT fields but leaves their values in the state, so turning it
// on again can show them as they were.
QWidget* fiscalCard(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel* intro = mutedNote(
        state.sellable
            ? QStringLiteral(
                  "Datos SAT para timbrar CFDI. El diagnóstico solo exige claves a artículos vendibles.")
            : QStringLiteral(
                  "Este artículo no se vende en caja: no exige ClaveProdServ ni aparece en pendientes "
                  "fiscales."),
        content);
    intro->setObjectName(QStringLiteral("fiscalIntro"));
    column->addWidget(intro);
    column->addWidget(switchRow(
        QStringLiteral("Se vende en caja"),
        state.sellable ? QStringLiteral("Visible en POS y sujeto a catálogo fiscal si está activo")
                       : QStringLiteral("Insumo, empaque o activo interno — sin claves SAT obligatorias"),
        state.sellable, QStringLiteral("fiscalSellable"), content, [&context](bool on) {
            // The state must change before the rebuild, because the intro, the subtitle and the
            // presence of the SAT fields are all chosen from sellable while the card is built.
            context.state.sellable = on;
            context.rebuild();
        }));
    if (state.sellable)
        addSatFields(context, *column, content);
    return editorSection(QStringLiteral("Datos fiscales"), QStringLiteral("receipt_long"), content, parent);
}

} // namespace velto
