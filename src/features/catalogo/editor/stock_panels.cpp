/*
 * Builds the two stock panels of the article editor, one for stock kept in lots and one for stock
 * kept by serial. Both read the stored stock from the store and the unsaved stock from the editor
 * state, and show the two added together. Stored stock is read only here; lots and serials waiting
 * in the state can be added for a new article and taken out again. Handlers that change what is
 * displayed write the state first and then call rebuild on the context, so whatever must survive
 * that call has to be in the state.
 */
#include "features/catalogo/editor/stock_panels.h"

#include "core/clock.h"
#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "features/catalogo/editor/editor_context.h"
#include "features/catalogo/editor/editor_fields.h"
#include "features/catalogo/editor/editor_routines.h"
#include "features/catalogo/editor/inventory_draft.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/pickers/date_picker_dialog.h"
#include "widgets/responsive_form_row.h"
#include "widgets/still_shown.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

// The layout installs itself on the box, so the box must not have one yet. Margins are zero
// because these columns are nested, the lot form inside the lots panel, and would otherwise indent
// twice.
QVBoxLayout* plainColumn(QWidget* box) {
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    return column;
}

// The large figure with its words beside it.
QFrame* summaryBox(const QString& figure, const QString& words, const QString& name, QWidget* parent) {
    // The name goes on the box and, with Figure and Words added, on its two labels: lotSummary
    // also gives lotSummaryFigure and lotSummaryWords.
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setProperty("veltoRole", QStringLiteral("chip"));
    auto* big = new QLabel(figure, box);
    big->setObjectName(name + QStringLiteral("Figure"));
    big->setStyleSheet(QStringLiteral("font-size: 28px; font-weight: 800;"));
    auto* text = new QLabel(words, box);
    text->setObjectName(name + QStringLiteral("Words"));
    text->setWordWrap(true);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(big);
    row->addWidget(text, 1);
    return box;
}

// One row per lot, with code and expiry on the left and the quantity on the right. The index is
// given only for a lot of the state's pending list and brings the remove button; a stored lot
// comes without one and cannot be removed here.
QWidget* lotLine(EditorContext& context, const StockLot& lot, std::optional<int> pendingIndex,
                 QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("lotLine-") + lot.code);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* code = new QLabel(lot.code, line);
    code->setStyleSheet(QStringLiteral("font-weight: 700;"));
    texts->addWidget(code);
    QLabel* expiry = nullptr;
    // A date is shown whenever the lot has one, even if the article is not perishable. Without a
    // date, a perishable article gets the error style and any other article a plain note.
    if (lot.expiresAt)
        expiry = mutedNote(QStringLiteral("Caduca ") + editorDate(lot.expiresAt->date()), line);
    else if (context.state.perishable) {
        expiry = mutedNote(QStringLiteral("Falta caducidad · no disponible para venta"), line);
        expiry->setProperty("veltoRole", QStringLiteral("error"));
    } else
        expiry = mutedNote(QStringLiteral("Sin caducidad"), line);
    texts->addWidget(expiry);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    row->addLayout(texts, 1);
    const QString quantity = qtyLabel(lot.qty);
    // The noun is chosen from the formatted quantity, not the raw number, so it agrees with the
    // figure on screen.
    auto* chip = new QLabel(quantity + u' ' + forQuantity(quantity, u"unidad", u"unidades"), line);
    chip->setProperty("veltoRole", QStringLiteral("muted"));
    row->addWidget(chip);
    if (pendingIndex) {
        auto* remove = new IconButton(QStringLiteral("close"), QStringLiteral("Quitar lote inicial"), line);
        remove->setObjectName(QStringLiteral("lotRemove") + QString::number(*pendingIndex));
        // The index is the lot's place when the row was built. Taking out lot 0 of three moves the
        // others to 0 and 1, so the rebuild follows at once to give the remaining buttons current
        // indexes.
        QObject::connect(remove, &IconButton::clicked, line, [&context, at = *pendingIndex] {
            auto& lots = context.state.pendingLots;
            lots.erase(lots.begin() + at);
            context.rebuild();
        });
        row->addWidget(remove);
    }
    return line;
}

// Runs as a coroutine: it waits at the date dialog and goes on when that closes. The page can
// disappear meanwhile, so it is held through a QPointer, which turns null when the widget is
// destroyed.
QCoro::Task<> pickExpiry(EditorContext* context) {
    const QPointer<QWidget> page = context->page;
    const QDate today = now().date();
    // The dialog opens on the date already chosen, else 30 days from today. Its range starts 3650
    // days back, about ten years, so a lot already past its date can be entered, and ends 7300
    // days ahead.
    const QDate initial = context->state.lotExpiry.value_or(today.addDays(30));
    const QString title = QStringLiteral("Caducidad del lote");
    const std::optional<QDate> chosen =
        co_await pickDate(*page, title, today.addDays(-3650), today.addDays(7300), initial);
    // Checked before the context is touched again, since the page may have gone during the wait.
    // When no date was chosen, the earlier expiry stays as it was.
    if (!stillShown(page) || !chosen)
        co_return;
    context->state.lotExpiry = chosen;
    context->rebuild();
}

// Code, quantity and expiry are a draft in the state until the add button hands them to
// addPendingLot. Because the state keeps them, a rebuild caused by another control does not lose a
// half-filled form.
QWidget* newLotForm(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* form = new QWidget(parent);
    QVBoxLayout* column = plainColumn(form);
    column->addWidget(sectionTitle(QStringLiteral("Existencia inicial"), form));
    column->addWidget(
        mutedNote(QStringLiteral("Captura cada lote y sus unidades. Guardar también agregará cualquier "
                                 "lote que quede escrito."),
                  form));
    column->addWidget(fieldBox(QStringLiteral("Código del lote"),
                               boundLine(state.lotCode, QStringLiteral("lotCode"), form), form));
    auto* row = new ResponsiveFormRow(Qt::AlignBottom, form);
    row->addField(fieldBox(QStringLiteral("Unidades de este lote"),
                           boundNumber(state.lotQty, QStringLiteral("lotQty"), form), form),
                  1);
    row->addGap(10);
    // The button also displays the chosen date. Its text is set only here, which is why pickExpiry
    // ends in a rebuild.
    auto* expiry =
        new QPushButton(state.lotExpiry ? editorDate(*state.lotExpiry) : QStringLiteral("Caducidad"), form);
    expiry->setObjectName(QStringLiteral("lotExpiry"));
    // Inside a dialog Qt makes push buttons auto-default, and Enter in a field could then press
    // one of them. Turning it off keeps Enter from opening the date picker.
    expiry->setAutoDefault(false);
    QObject::connect(expiry, &QPushButton::clicked, form, [&context] { pickExpiry(&context); });
    row->addField(expiry);
    row->addGap(10);
    auto* add = new QPushButton(QStringLiteral("Agregar lote"), form);
    add->setObjectName(QStringLiteral("lotAdd"));
    add->setAutoDefault(false);
    QObject::connect(add, &QPushButton::clicked, form, [&context] {
        addPendingLot(context.state);
        context.rebuild();
    });
    row->addField(add);
    column->addWidget(row);
    return form;
}

} // namespace

QWidget* lotsPanel(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* panel = new QWidget(parent);
    QVBoxLayout* column = plainColumn(panel);
    column->addWidget(switchRow(
        QStringLiteral("Producto perecedero"), QStringLiteral("Exige caducidad por lote y muestra alertas."),
        state.perishable, QStringLiteral("editorPerishable"), panel, [&context](bool on) {
            // The switch decides more than the warning field below: it also changes how lotLine
            // words a lot without expiry, so the whole panel is rebuilt.
            context.state.perishable = on;
            context.rebuild();
        }));
    if (state.perishable) {
        std::vector<Choice> days;
        for (const int each : {7, 15, 30, 60, 90})
            days.push_back({QString::number(each) + QStringLiteral(" días"), each});
        // Another number of days only goes into the state. Nothing else in this panel depends on
        // it, so no rebuild is needed.
        column->addWidget(
            fieldBox(QStringLiteral("Avisar antes de caducar"),
                     choiceBox(days, int(state.expiryWarningDays), QStringLiteral("editorExpiryWarning"),
                               panel, [&context](int value) { context.state.expiryWarningDays = value; }),
                     panel));
    }
    // The summary covers stored and pending lots alike: stored lots of 10 and 5 with a pending one
    // of 2 give 17 units in 3 lots.
    const std::vector<StockLot> stored = context.store.lotsOf(state.id);
    double total = 0;
    for (const StockLot& lot : stored)
        total += lot.qty;
    for (const StockLot& lot : state.pendingLots)
        total += lot.qty;
    const auto count = stored.size() + state.pendingLots.size();
    const QString totalText = qtyLabel(total);
    column->addWidget(summaryBox(totalText,
                                 forQuantity(totalText, u"unidad en ", u"unidades en ") +
                                     countText(static_cast<qint64>(count), u"lote", u"lotes"),
                                 QStringLiteral("lotSummary"), panel));
    column->addWidget(sectionTitle(QStringLiteral("Existencia por lote"), panel));
    for (const StockLot& lot : stored)
        column->addWidget(lotLine(context, lot, std::nullopt, panel));
    // Pending lots follow the stored ones and pass their place in pendingLots, which the remove
    // button of lotLine erases by.
    for (int at = 0; at < int(state.pendingLots.size()); ++at)
        column->addWidget(lotLine(context, state.pendingLots[std::size_t(at)], at, panel));
    if (state.isNew())
        column->addWidget(newLotForm(context, panel));
    else
        column->addWidget(
            mutedNote(QStringLiteral("Solo lectura. Recibe, ajusta o traslada este lote desde WMS."), panel));
    return panel;
}

QWidget* serialsPanel(EditorContext& context, QWidget* parent) {
    ArticuloEditorState& state = context.state;
    auto* panel = new QWidget(parent);
    QVBoxLayout* column = plainColumn(panel);
    const std::vector<StockSerial> stored = storedSerialsOf(context.store, state.id);
    const auto registered = qsizetype(stored.size());
    // With 5 stored serials, 2 of them sold, and 3 pending, 3 + 3 = 6 are available, 5 + 3 = 8 are
    // registered and 2 are sold. Pending serials count as both registered and available, so
    // registered is the sum of the other two.
    const auto unsold =
        qsizetype(std::ranges::count_if(stored, [](const StockSerial& serial) { return !serial.sold; }));
    const auto pending = qsizetype(state.pendingSerials.size());
    column->addWidget(
        summaryBox(QString::number(unsold + pending),
                   forCount(unsold + pending, u"serie disponible = ", u"series disponibles = ") +
                       countText(unsold + pending, u"unidad", u"unidades"),
                   QStringLiteral("serialSummary"), panel));
    QLabel* counts = mutedNote(QStringLiteral("Registradas: %1 · Disponibles: %2 · Vendidas: %3")
                                   .arg(registered + pending)
                                   .arg(unsold + pending)
                                   .arg(registered - unsold),
                               panel);
    counts->setObjectName(QStringLiteral("serialCounts"));
    column->addWidget(counts);
    // This row comes before the check for a new article, so pending serials can be emptied in
    // either case.
    if (pending != 0) {
        auto* prepared = new QWidget(panel);
        auto* row = new QHBoxLayout(prepared);
        row->setContentsMargins(0, 0, 0, 0);
        auto* texts = new QVBoxLayout;
        auto* heading = new QLabel(
            countText(pending, u"serie preparada para alta", u"series preparadas para alta"), prepared);
        heading->setObjectName(QStringLiteral("serialsPrepared"));
        texts->addWidget(heading);
        texts->addWidget(mutedNote(QStringLiteral("Se guardarán junto con el artículo."), prepared));
        row->addLayout(texts, 1);
        auto* empty = new QPushButton(QStringLiteral("Vaciar"), prepared);
        empty->setObjectName(QStringLiteral("serialsEmpty"));
        empty->setProperty("veltoRole", QStringLiteral("text"));
        empty->setAutoDefault(false);
        QObject::connect(empty, &QPushButton::clicked, prepared, [&context] {
            // Only the prepared serials go; text still waiting in the input field stays in
            // serialsInput.
            context.state.pendingSerials.clear();
            context.rebuild();
        });
        row->addWidget(empty);
        column->addWidget(prepared);
    }
    // For an article that already exists the panel ends here, without the input field and its
    // button.
    if (!state.isNew()) {
        column->addWidget(mutedNote(
            QStringLiteral("Solo lectura. Altas, bajas y traslados de series se realizan desde WMS."),
            panel));
        return panel;
    }
    auto* input = new QPlainTextEdit(state.serialsInput, panel);
    input->setObjectName(QStringLiteral("serialsInput"));
    // A plain text edit would otherwise insert a tab character and hold the keyboard focus.
    input->setTabChangesFocus(true);
    // The height follows the font: three to six lines plus 24 pixels. With a line spacing of 16
    // that is 72 to 120 pixels, and longer input scrolls.
    const int line = input->fontMetrics().lineSpacing();
    input->setMinimumHeight(line * 3 + 24);
    input->setMaximumHeight(line * 6 + 24);
    // Connected after the constructor has filled the field, so only later changes are written
    // back. Keeping the text in the state lets it return when a rebuild makes a new field.
    QObject::connect(input, &QPlainTextEdit::textChanged, input,
                     [input, &state] { state.serialsInput = input->toPlainText(); });
    column->addWidget(fieldBox(
        QStringLiteral("Series de existencia inicial"), input, panel,
        QStringLiteral("Una por línea, coma o espacio. Cada serie equivale exactamente a una unidad.")));
    auto* add = new QPushButton(QStringLiteral("Agregar series"), panel);
    add->setObjectName(QStringLiteral("serialsAdd"));
    add->setAutoDefault(false);
    // The rebuild makes the new field from serialsInput, so it shows whatever appendPendingSerials
    // leaves there.
    QObject::connect(add, &QPushButton::clicked, panel, [&context] {
        appendPendingSerials(context.state, context.store);
        context.rebuild();
    });
    column->addWidget(add, 0, Qt::AlignLeft);
    return panel;
}

} // namespace velto
