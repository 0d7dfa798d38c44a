/*
 * Runs the dialog that writes or changes a quote, and saves the result once it is confirmed. The
 * customer, source, status, currency and lines are kept in members that the controls update, while
 * title and notes are read from their fields only when quote() is called. A change of customer or
 * currency first prices the lines again and is kept only if that succeeds, after which the widgets
 * are redrawn from the members. editQuote opens the dialog, waits for its answer, takes the quote
 * out and hands it to the store, so cancelling changes nothing stored.
 */
#include "features/cotizaciones/quote_editor.h"

#include "core/blank_text.h"
#include "core/clock.h"
#include "core/ids.h"
#include "data/store/velto_store.h"
#include "features/cotizaciones/article_picker.h"
#include "features/cotizaciones/quote_pricing.h"
#include "features/cotizaciones/quote_texts.h"
#include "widgets/failure_text.h"
#include "widgets/guarded_action.h"
#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/segment_choice.h"
#include "widgets/still_shown.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace velto {

namespace {

constexpr int quoteEditorWidth = 460;
// The order here is the order in the box. A source left out would not be found when a quote that
// has it is opened, and the box would then show no choice.
constexpr std::array quoteSources{QuoteSource::whatsapp, QuoteSource::phone, QuoteSource::visit,
                                  QuoteSource::email, QuoteSource::other};

// Only these four fields are carried into the editor; whatever else a stored line holds starts
// again at its default. A new quote starts with no lines.
std::vector<QuoteLine> plainLines(const std::optional<Quote>& quote) {
    std::vector<QuoteLine> lines;
    if (!quote)
        return lines;
    for (const QuoteLine& stored : quote->lines) {
        QuoteLine line;
        line.itemId = stored.itemId;
        line.name = stored.name;
        line.qty = stored.qty;
        line.unitPrice = stored.unitPrice;
        lines.push_back(std::move(line));
    }
    return lines;
}

// An empty catalogue and one with only inactive articles both give false, which makes editQuote
// stop before opening the dialog.
bool hasActiveArticle(const VeltoStore& store) {
    return std::ranges::any_of(store.lists().items, &CatalogItem::active);
}

QLabel* boldCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setWeight(QFont::Bold);
    label->setFont(bold);
    return label;
}

} // namespace

// The body is created here because the private constructor needs the same widget twice: to hand it
// to the base class and to fill it afterwards.
QuoteEditor::QuoteEditor(QWidget* parent, VeltoStore& store, std::optional<Quote> existing)
    : QuoteEditor(parent, store, std::move(existing), new QWidget) {}

QuoteEditor::QuoteEditor(QWidget* parent, VeltoStore& store, std::optional<Quote> existing, QWidget* body)
    : ResponsiveDialog(parent, existing ? QStringLiteral("Cotización") : QStringLiteral("Nueva cotización"),
                       body, std::nullopt, true)
    , store(store)
    , existing(existing)
    , customerId(existing ? existing->customerId : std::nullopt)
    , source(existing ? existing->source : QuoteSource::whatsapp)
    , status(existing ? existing->status : QuoteStatus::draft)
    , currency(existing ? existing->currency : MoneyCurrency::mxn)
    , workingLines(plainLines(existing)) {
    setObjectName(QStringLiteral("quoteEditor"));
    buildBody(body);
    addAction(QStringLiteral("Cerrar"), dialogCancelled);
    addAction(QStringLiteral("Guardar"), dialogConfirmed, true);
    // Must come after buildBody, since it writes to the currency buttons, the rate note and the
    // line column made there.
    redraw();
}

void QuoteEditor::buildBody(QWidget* body) {
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    reserveDialogWidth(*column, quoteEditorWidth);

    title = new QLineEdit(existing ? existing->title : QString(), body);
    title->setObjectName(QStringLiteral("quoteTitleField"));
    column->addWidget(captionedField(QStringLiteral("Título / proyecto"), title, body));
    // Said under the title: a blank title and a missing dollar rate are the refusals.
    error = new QLabel(body);
    error->setObjectName(QStringLiteral("quoteEditorError"));
    error->setProperty("veltoRole", QStringLiteral("error"));
    error->setWordWrap(true);
    error->hide();
    column->addWidget(error);

    customers = customerBox(body);
    column->addWidget(captionedField(QStringLiteral("Cliente o prospecto"), customers, body));

    column->addWidget(boldCaption(QStringLiteral("Cotizar en"), body));
    column->addWidget(segmentRow(currencyGroup, QStringLiteral("quoteCurrency"),
                                 {{QStringLiteral("Pesos"), static_cast<int>(MoneyCurrency::mxn)},
                                  {QStringLiteral("Dólares"), static_cast<int>(MoneyCurrency::usd)}},
                                 body));
    // The group is filled in by segmentRow above, so it can be connected only after that call.
    connect(currencyGroup, &QButtonGroup::idClicked, this,
            [this](int id) { chooseCurrency(static_cast<MoneyCurrency>(id)); });
    rateNote = mutedNote(QString(), body);
    rateNote->setObjectName(QStringLiteral("quoteRateNote"));
    rateNote->setStyleSheet(QStringLiteral("font-size: 12px;"));
    column->addWidget(rateNote);

    auto* sources = new QComboBox(body);
    sources->setObjectName(QStringLiteral("quoteSource"));
    for (const QuoteSource each : quoteSources)
        sources->addItem(quoteSourceLabel(each), static_cast<int>(each));
    sources->setCurrentIndex(sources->findData(static_cast<int>(source)));
    // `activated` comes from the user's choice and not from setCurrentIndex, so setting the first
    // value above does not run this. The source touches no price, so nothing is redrawn.
    connect(sources, &QComboBox::activated, this, [this, sources](int index) {
        source = static_cast<QuoteSource>(sources->itemData(index).toInt());
    });
    column->addWidget(captionedField(QStringLiteral("Cómo se cotizó"), sources, body));
    column->addWidget(captionedField(QStringLiteral("Estado"), statusBox(body), body));

    auto* add = new QPushButton(QStringLiteral("Agregar artículo"), body);
    add->setObjectName(QStringLiteral("quoteAddArticle"));
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &QuoteEditor::pickArticle);
    column->addWidget(add);

    auto* lineBox = new QWidget(body);
    lineBox->setObjectName(QStringLiteral("quoteLines"));
    lineColumn = new QVBoxLayout(lineBox);
    lineColumn->setContentsMargins(0, 0, 0, 0);
    lineColumn->setSpacing(6);
    column->addWidget(lineBox);

    notes = new QLineEdit(existing ? existing->notes.value_or(QString()) : QString(), body);
    notes->setObjectName(QStringLiteral("quoteNotesField"));
    column->addWidget(captionedField(QStringLiteral("Notas"), notes, body));
}

QComboBox* QuoteEditor::customerBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("quoteCustomer"));
    box->addItem(QStringLiteral("Sin contacto"), QString());
    for (const Customer& prospect : store.prospects())
        box->addItem(prospect.name + QStringLiteral(" (prospecto)"), prospect.id);
    // Prospects were listed above with their mark, so they are skipped here and do not appear a
    // second time.
    for (const Customer& customer : store.lists().customers) {
        if (!customer.isProspect)
            box->addItem(customer.name, customer.id);
    }
    // findData gives -1 for an id that is not in the box; raising it to 0 shows "Sin contacto"
    // instead of a blank box.
    box->setCurrentIndex(customerId ? std::max(0, box->findData(*customerId)) : 0);
    connect(box, &QComboBox::activated, this, &QuoteEditor::chooseCustomer);
    return box;
}

QComboBox* QuoteEditor::statusBox(QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("quoteStatus"));
    for (const QuoteStatus each : {QuoteStatus::draft, QuoteStatus::sent, QuoteStatus::accepted,
                                   QuoteStatus::converted, QuoteStatus::cancelled}) {
        // "Converted" is offered only when the quote already has that status, and the box is then
        // locked. It can neither be chosen by hand nor be undone here.
        if (each != QuoteStatus::converted || status == QuoteStatus::converted)
            box->addItem(quoteStatusLabel(each), static_cast<int>(each));
    }
    box->setCurrentIndex(box->findData(static_cast<int>(status)));
    box->setEnabled(status != QuoteStatus::converted);
    connect(box, &QComboBox::activated, this,
            [this, box](int index) { status = static_cast<QuoteStatus>(box->itemData(index).toInt()); });
    return box;
}

void QuoteEditor::chooseCustomer(int index) {
    const QString id = customers->itemData(index).toString();
    const std::optional<QString> chosen = id.isEmpty() ? std::nullopt : std::optional(id);
    try {
        // The currency stays the same on both sides; only the customer differs. The new customer
        // is passed in directly because customerId is not changed until the prices are in.
        workingLines = repricedLines(store, workingLines, currency, currency, store.customerById(chosen));
    } catch (const std::exception& failure) {
        setError(failureText(failure));
        // The box already shows the refused customer, so it is put back to the one the lines are
        // priced for. Setting the index this way does not emit `activated`, so this method is not
        // entered again.
        customers->setCurrentIndex(customerId ? std::max(0, customers->findData(*customerId)) : 0);
        return;
    }
    customerId = chosen;
    setError(std::nullopt);
    redraw();
}

void QuoteEditor::chooseCurrency(MoneyCurrency chosen) {
    try {
        // repricedLines returns a new list, so when it throws, the assignment never happens and
        // the lines still match the old currency.
        workingLines = repricedLines(store, workingLines, currency, chosen, store.customerById(customerId));
    } catch (const std::exception& failure) {
        setError(failureText(failure));
        // The click has already marked the other segment; redrawing marks the currency that is
        // still in force.
        redraw();
        return;
    }
    currency = chosen;
    setError(std::nullopt);
    redraw();
}

void QuoteEditor::pickArticle() {
    // The lambda captures nothing and gets the editor as a parameter, because a coroutine keeps
    // its parameters in its frame, while captures would be lost with the temporary lambda.
    [](QPointer<QuoteEditor> self) -> QCoro::Task<> {
        const std::optional<QString> itemId =
            co_await pickQuoteArticle(*self, self->store, self->currency, self->customerId);
        // The editor may have been deleted while the picker was open, which leaves the pointer
        // null. No id means that nothing was picked.
        if (self == nullptr || !itemId)
            co_return;
        self->addArticle(*itemId);
    }(this);
}

void QuoteEditor::addArticle(const QString& itemId) {
    const CatalogItem* article = store.itemById(itemId);
    if (article == nullptr)
        return;
    try {
        // The price is worked out before addPickedArticle is entered, so a refusal leaves the
        // lines untouched.
        addPickedArticle(workingLines, *article,
                         store.catalogPrice(*article, currency, store.customerById(customerId)));
    } catch (const std::exception& failure) {
        setError(failureText(failure));
        return;
    }
    setError(std::nullopt);
    redrawLines();
}

void QuoteEditor::redraw() {
    showChosenSegment(*currencyGroup, static_cast<int>(currency));
    // Four decimals are always written, so a rate of 17.5 reads "17.5000".
    const QString rate = QString::number(store.state().rates.usdRate, 'f', 4);
    rateNote->setText(
        currency == MoneyCurrency::usd
            ? QStringLiteral("Los articulos con precio en USD se cotizan tal cual. Los de pesos se "
                             "convierten al TC interno ") +
                  rate + u'.'
            : QStringLiteral("Los articulos con precio en pesos se cotizan tal cual. Los de USD se "
                             "convierten al TC interno ") +
                  rate + u'.');
    redrawLines();
}

void QuoteEditor::redrawLines() {
    while (QLayoutItem* item = lineColumn->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QuoteLine& line : workingLines)
        lineColumn->addWidget(lineRow(line, lineColumn->parentWidget()));
    refit();
}

QWidget* QuoteEditor::lineRow(const QuoteLine& line, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("quoteLine-") + line.itemId);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(line.name, row);
    name->setObjectName(QStringLiteral("quoteLineName"));
    name->setWordWrap(true);
    texts->addWidget(name);
    const MoneyFormat& format = moneyFmt(currency);
    // The amount is worked out for display only: 3 units at 12.50 show 37.50. There is no field
    // for the quantity; it grows when the article is picked again.
    auto* amount = new QLabel(format.format(line.unitPrice) + QStringLiteral(" x ") + quoteQtyText(line.qty) +
                                  QStringLiteral(" = ") + format.format(line.qty * line.unitPrice),
                              row);
    amount->setObjectName(QStringLiteral("quoteLineAmount"));
    amount->setProperty("veltoRole", QStringLiteral("muted"));
    texts->addWidget(amount);
    layout->addLayout(texts, 1);
    auto* remove = new IconButton(QStringLiteral("close"), QStringLiteral("Quitar"), row);
    remove->setObjectName(QStringLiteral("quoteLineRemove"));
    // The id is copied because `line` refers into workingLines, whose elements move or are
    // replaced by later edits.
    const QString itemId = line.itemId;
    connect(remove, &QToolButton::clicked, this, [this, itemId] {
        std::erase_if(workingLines, [&itemId](const QuoteLine& each) { return each.itemId == itemId; });
        redrawLines();
    });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

void QuoteEditor::focusTitle() {
    title->setFocus();
}

void QuoteEditor::setError(const std::optional<QString>& text) {
    error->setText(text.value_or(QString()));
    error->setVisible(text.has_value());
}

void QuoteEditor::done(int result) {
    // Only "Guardar" is held back, and a title of spaces counts as blank. Returning without
    // calling the base keeps the dialog open; closing it any other way needs no title.
    if (result == Accepted && answer() == dialogConfirmed && title->text().trimmed().isEmpty()) {
        setError(QStringLiteral("Escribe el título de la cotización"));
        title->setFocus();
        return;
    }
    ResponsiveDialog::done(result);
}

Quote QuoteEditor::quote() const {
    Quote made;
    // A new quote gets a fresh id and the current time at each call, so two calls would describe
    // two different quotes. Call it once for each save.
    made.id = existing ? existing->id : newUuid();
    made.title = title->text().trimmed();
    made.createdAt = existing ? existing->createdAt : now();
    made.lines = workingLines;
    // No total is worked out in the editor; the quote leaves here with 0.
    made.total = 0;
    made.customerId = customerId;
    made.source = source;
    made.currency = currency;
    made.status = existing && existing->status == QuoteStatus::converted ? QuoteStatus::converted : status;
    made.notes = trimmedOrNone(notes->text());
    made.saleId = existing ? existing->saleId : std::nullopt;
    return made;
}

QCoro::Task<> editQuote(QWidget& screen, VeltoStore& store, std::optional<Quote> existing) {
    if (!hasActiveArticle(store)) {
        showMessage(&screen, QStringLiteral("Primero crea artículos en Catálogo"));
        co_return;
    }
    // Both pointers turn null if their widget is deleted during the wait, for instance when the
    // screen goes and takes its child dialog along.
    const QPointer<QWidget> shown(&screen);
    const QPointer<QuoteEditor> editor = new QuoteEditor(&screen, store, std::move(existing));
    // The task starts when it is made, so the dialog is already being asked when the title gets
    // the focus; awaiting first would delay the focus until after the answer.
    QCoro::Task<std::optional<int>> asking = editor->ask();
    editor->focusTitle();
    const std::optional<int> answer = co_await asking;
    if (editor == nullptr)
        co_return;
    // The fields are read while the editor still exists, then it is released whatever the answer
    // was.
    Quote quote = editor->quote();
    editor->deleteLater();
    // An empty answer also differs from dialogConfirmed, so it counts as not confirmed.
    if (answer != dialogConfirmed || !stillShown(shown))
        co_return;
    runGuarded(screen, [&store, &quote] { store.saveQuote(quote); });
}

} // namespace velto
