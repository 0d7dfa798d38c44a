/*
 * Edits one purchase plan and turns it into purchase orders. The page works on its own copy,
 * `working`: a card's signal changes a line there, and edited() then queues a rebuild of the
 * widgets and starts the autosave timer. persistDraft() writes the copy to the store, as do hiding
 * the page and destroying it with edits left. confirm() saves once more, has the store create the
 * orders, emits them and closes the page. openPurchasePlanEditor() surrounds this: it checks for
 * an administrator, pushes the page, waits until it is gone and reports the orders made.
 */
#include "features/compras/purchase_plan_editor_page.h"

#include "core/clock.h"
#include "core/count_text.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "domain/purchases/purchase_plan_builder.h"
#include "features/compras/compras_form.h"
#include "features/compras/plan_groups_section.h"
#include "features/compras/plan_line_card.h"
#include "features/compras/plan_rules.h"
#include "features/compras/proveedor_editor_page.h"
#include "features/compras/purchasable_articles.h"
#include "features/compras/purchase_texts.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/failure_text.h"
#include "widgets/kept_in_place.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/responsive_dialog.h"
#include "widgets/scroll_page.h"
#include "widgets/settlement.h"
#include "widgets/still_shown.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QCoro/QCoroSignal>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <memory>

namespace velto {

namespace {

constexpr int planSuggestionLimit = 40;
// Each suggestion row carries its article's id under this role, since the text shown is only the
// name and two articles may share one.
constexpr int planItemIdRole = Qt::UserRole + 1;

} // namespace

// The plan is copied by way of its map form, so edits stay in `working` and do not reach the
// caller's plan. rebuild() comes last because it needs the widgets built here.
PurchasePlanEditorPage::PurchasePlanEditorPage(VeltoStore& store, const PurchasePlan& plan, QWidget* parent)
    : QWidget(parent)
    , store(store)
    , working(PurchasePlan::fromMap(plan.toMap(), now()))
    , suggestions(new QStandardItemModel(this)) {
    setObjectName(QStringLiteral("purchasePlanEditor"));
    // Single shot, and started again by each edit, so the save comes after a pause in editing and
    // does not repeat by itself.
    autosave.setSingleShot(true);
    autosave.setInterval(autosaveDelayMs);
    connect(&autosave, &QTimer::timeout, this, &PurchasePlanEditorPage::persistDraft);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("planHeader"));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 12, 16, 8);
    headerColumn->setSpacing(6);
    counts = new QLabel(header);
    counts->setObjectName(QStringLiteral("planCounts"));
    counts->setStyleSheet(QStringLiteral("font-weight: 700;"));
    headerColumn->addWidget(counts);
    totals = new QLabel(header);
    totals->setObjectName(QStringLiteral("planTotals"));
    headerColumn->addWidget(totals);
    note = new QLabel(header);
    note->setObjectName(QStringLiteral("planNote"));
    note->setWordWrap(true);
    headerColumn->addWidget(note);
    search = new QLineEdit(header);
    search->setObjectName(QStringLiteral("planArticleSearch"));
    search->setPlaceholderText(QStringLiteral("Nombre o código"));
    search->addAction(materialIcon(QStringLiteral("search"), palette().color(QPalette::PlaceholderText)),
                      QLineEdit::LeadingPosition);
    // suggestArticles() has already chosen the rows, by name or by code. The completer must show
    // them unfiltered, as its own matching against the shown name would drop articles found by
    // code.
    auto* completer = new QCompleter(suggestions, search);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(8);
    completer->popup()->setObjectName(QStringLiteral("planArticleSuggestions"));
    search->setCompleter(completer);
    searchBox = captionedField(QStringLiteral("Agregar artículo"), search, header);
    headerColumn->addWidget(searchBox);
    // textEdited fires for typing only. takeHighlightedSuggestion() sets the text from code, which
    // with textChanged would open the suggestions again.
    connect(search, &QLineEdit::textEdited, this, &PurchasePlanEditorPage::suggestArticles);
    // QCompleter has a second `activated` that passes only the text; the overload with the index
    // is needed to read the article's id.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) {
                if (const CatalogItem* item = this->store.itemById(index.data(planItemIdRole).toString()))
                    addProduct(*item);
            });
    connect(search, &QLineEdit::returnPressed, this, &PurchasePlanEditorPage::takeHighlightedSuggestion);
    page->addWidget(header);

    auto* listContent = new QWidget;
    auto* listColumn = new QVBoxLayout(listContent);
    listColumn->setContentsMargins(16, 8, 16, 16);
    listColumn->setSpacing(10);
    emptyNote = new QLabel(QStringLiteral("Agrega artículos para armar tu compra."), listContent);
    emptyNote->setObjectName(QStringLiteral("planEmpty"));
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyNote->setProperty("veltoRole", QStringLiteral("muted"));
    emptyNote->setContentsMargins(0, 24, 0, 24);
    listColumn->addWidget(emptyNote);
    cardColumn = new QVBoxLayout;
    cardColumn->setSpacing(10);
    listColumn->addLayout(cardColumn);
    groupsSection = new PlanGroupsSection(listContent);
    listColumn->addWidget(groupsSection);
    listColumn->addStretch(1);
    auto* scrolling = new QWidget(this);
    scrollPageOver(*scrolling, listContent);
    page->addWidget(scrolling, 1);

    // This button and the saving mark below get no layout here: openPurchasePlanEditor() moves
    // them to the bar of the pushed page.
    barConfirm = new QPushButton(this);
    barConfirm->setObjectName(QStringLiteral("planConfirmBar"));
    barConfirm->setProperty("veltoRole", QStringLiteral("filled"));
    barConfirm->setAutoDefault(false);
    connect(barConfirm, &QPushButton::clicked, this, &PurchasePlanEditorPage::confirm);
    savingMark = new QLabel(QStringLiteral("Guardando…"), this);
    // openPurchasePlanEditor() finds the label by this object name, so the two must change
    // together.
    savingMark->setObjectName(QStringLiteral("planSaving"));
    savingMark->setProperty("veltoRole", QStringLiteral("muted"));
    savingMark->hide();

    bottomBar = new QWidget(this);
    auto* bottom = new QHBoxLayout(bottomBar);
    bottom->setContentsMargins(16, 8, 16, 16);
    bottomConfirm = new QPushButton(materialIcon(QStringLiteral("check"), Qt::white), QString(), bottomBar);
    bottomConfirm->setObjectName(QStringLiteral("planConfirmBottom"));
    bottomConfirm->setProperty("veltoRole", QStringLiteral("filled"));
    bottomConfirm->setAutoDefault(false);
    bottomConfirm->setMinimumHeight(44);
    bottom->addWidget(bottomConfirm);
    connect(bottomConfirm, &QPushButton::clicked, this, &PurchasePlanEditorPage::confirm);
    page->addWidget(bottomBar);

    // An autosave's own reload shows the plan again in place, so what is being typed stays.
    connect(&store, &VeltoStore::changed, this, [this] {
        // The searchable names may be out of date after a store change. They are dropped here and
        // built again at the next typed letter.
        articleKeys.reset();
        rebuild();
    });
    rebuild();
}

// Runs before the members are destroyed, so `working` can still be saved. It reads and writes the
// store, which therefore has to outlive the page.
PurchasePlanEditorPage::~PurchasePlanEditorPage() {
    // Going away with its window keeps the edits not stored yet, without a notification that would
    // make the screens going away with it rebuild.
    disconnect(&store, nullptr, this, nullptr);
    if (!unsaved || isReadOnly() || !isSignedInAdmin(store))
        return;
    // The disconnect above stops only this page from hearing the store; the blocker silences it
    // for other listeners too while the save runs.
    const QSignalBlocker quiet(&store);
    try {
        store.savePurchasePlan(working);
    } catch (const std::exception&) {
        // A failed autosave stays silent, as while the page is open.
    }
}

// Asked of `working` on each call and not kept as a flag, so the answer follows the plan's state.
// The methods that edit or save check it themselves and do not rely on hidden buttons.
bool PurchasePlanEditorPage::isReadOnly() const {
    return !isPlanEditable(working);
}

// The bar button's label depends on the window's width, so it is chosen again with each new size.
void PurchasePlanEditorPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showConfirming();
}

void PurchasePlanEditorPage::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Covered (a new supplier's page) or left: what was edited is stored now, not when the timer runs
    // over a page no longer shown. A window that closes or goes away keeps it through the destructor.
    if (window()->isVisible())
        persistDraft();
}

// Sets both confirm buttons and the saving mark from `confirming`, `saving` and the plan. Code
// that changes one of these must call it, or rebuild(), for the change to be seen. Below
// `fullLabelFrom` the bar button is shortened to "Crear", while the bottom button keeps the full
// label.
void PurchasePlanEditorPage::showConfirming() {
    const bool wide = window()->width() >= fullLabelFrom;
    const QString label = confirmLabel(working);
    barConfirm->setText(wide ? label : QStringLiteral("Crear"));
    bottomConfirm->setText(confirming ? QStringLiteral("Creando…") : label);
    const bool enabled = !confirming && working.canConfirm();
    barConfirm->setEnabled(enabled);
    bottomConfirm->setEnabled(enabled);
    barConfirm->setVisible(!isReadOnly());
    bottomBar->setVisible(!isReadOnly());
    savingMark->setVisible(saving);
}

// Shows `working` again from scratch without changing it, so repeated calls do no harm. The search
// text is not touched, and a rebuild during typing leaves it as it is.
void PurchasePlanEditorPage::rebuild() {
    setWindowTitle(isReadOnly() ? QStringLiteral("Preparación confirmada")
                                : QStringLiteral("Preparar compra"));
    fillHeader();
    showLines();
    groupsSection->display(working, isReadOnly(), store.state().rates.usdRate);
    showConfirming();
}

void PurchasePlanEditorPage::fillHeader() {
    counts->setText(planCountsText(working));
    const QString estimated = estimatedTotalsLabel(working, store.state().rates.usdRate);
    totals->setText(estimated);
    totals->setVisible(!estimated.isEmpty());
    // The note serves two cases: a read-only plan tells how many orders it created, an editable
    // one asks for missing suppliers. With an editable plan and 0 pending lines the text is still
    // set, but the label stays hidden.
    const qsizetype pending = static_cast<qsizetype>(working.pendingSupplierLines().size());
    if (isReadOnly()) {
        note->setText(QStringLiteral("Esta preparación ya creó ") +
                      countText(working.createdOrderIds.size(), u"orden", u"órdenes") +
                      QStringLiteral(". Solo consulta."));
        note->setStyleSheet(QString());
    } else {
        note->setText(QStringLiteral("Selecciona un proveedor para los artículos pendientes."));
        note->setStyleSheet(QStringLiteral("color: %1;").arg(VeltoTheme::of(this).colors.error.name()));
    }
    note->setVisible(isReadOnly() || pending > 0);
    searchBox->setVisible(!isReadOnly());
}

// Matches the cards to the plan's lines by line id and reuses those that exist, so a field being
// typed in keeps its widget through a rebuild. A new card is made for a new line, or when the plan
// has switched between editable and read-only, which a card takes at its creation.
void PurchasePlanEditorPage::showLines() {
    const bool readOnly = isReadOnly();
    emptyNote->setVisible(working.lines.empty());
    const std::vector<Supplier> active = store.activeSuppliers();
    std::vector<PlanLineCard*> shown;
    for (const PurchasePlanLine& line : working.lines) {
        const auto kept = std::ranges::find(cards, line.id, &PlanLineCard::lineId);
        PlanLineCard* card =
            kept != cards.end() && (*kept)->isReadOnly() == readOnly ? *kept : lineCard(line, readOnly);
        // An article no longer in the catalog gives no stock at all, which the card can tell apart
        // from a stock of zero.
        const CatalogItem* item = store.itemById(line.itemId);
        card->display(line, active,
                      item != nullptr ? std::optional(store.availableStock(*item)) : std::nullopt);
        shown.push_back(card);
    }
    // The helper needs both the former cards and the new order, so `cards` is replaced only after
    // the call.
    keepInPlace(*cardColumn, cards, shown);
    cards = std::move(shown);
}

// Connects the card to the plan by line id. Pointers to lines would not do: `working.lines` is a
// vector, and adding or removing a line moves its elements while the card lives on.
PlanLineCard* PurchasePlanEditorPage::lineCard(const PurchasePlanLine& line, bool readOnly) {
    auto* card = new PlanLineCard(line, readOnly, cardColumn->parentWidget());
    connect(card, &PlanLineCard::removeRequested, this, [this](const QString& id) {
        std::erase_if(working.lines, [&id](const PurchasePlanLine& line) { return line.id == id; });
        edited();
    });
    connect(card, &PlanLineCard::quantityStepped, this, [this](const QString& id, int step) {
        if (PurchasePlanLine* line = lineOf(id)) {
            // Only the sign of the step counts: any positive step adds exactly 1, and the rest is
            // left to stepDown().
            if (step > 0)
                line->qty += 1;
            else
                stepDown(*line);
            edited();
        }
    });
    connect(card, &PlanLineCard::costTyped, this, [this](const QString& id, const QString& text) {
        if (PurchasePlanLine* line = lineOf(id)) {
            typeLineCost(*line, text);
            edited();
        }
    });
    connect(card, &PlanLineCard::currencyChosen, this, [this](const QString& id, MoneyCurrency currency) {
        if (PurchasePlanLine* line = lineOf(id)) {
            line->currency = currency;
            edited();
        }
    });
    connect(card, &PlanLineCard::supplierChosen, this,
            [this](const QString& id, const std::optional<QString>& supplierId) {
                PurchasePlanLine* line = lineOf(id);
                // The plan is marked as edited only if the choice was taken up, so a refused one
                // starts neither a rebuild nor a save.
                if (line != nullptr && chooseLineSupplier(*line, supplierId, store))
                    edited();
            });
    connect(card, &PlanLineCard::createSupplierRequested, this,
            [this](const QString& id) { createSupplierFor(id); });
    return card;
}

// The pointer holds only until lines are added or removed, or the coroutine waits; after that the
// line must be looked up again. It is null for a line already removed.
PurchasePlanLine* PurchasePlanEditorPage::lineOf(const QString& lineId) {
    const auto found = std::ranges::find(working.lines, lineId, &PurchasePlanLine::id);
    return found != working.lines.end() ? &*found : nullptr;
}

void PurchasePlanEditorPage::edited() {
    // The rebuild may refill the supplier choice that asked: it happens once the card's signal is over.
    QMetaObject::invokeMethod(this, &PurchasePlanEditorPage::rebuild, Qt::QueuedConnection);
    // The rebuild is queued before this check, so even on a read-only plan the cards return to the
    // plan's own values. Only the unsaved mark and the timer are skipped.
    if (isReadOnly())
        return;
    unsaved = true;
    scheduleAutosave();
}

void PurchasePlanEditorPage::scheduleAutosave() {
    if (isReadOnly() || confirming)
        return;
    // start() on a running timer begins the delay anew. Two edits half a delay apart thus give one
    // save, a full delay after the second.
    autosave.start();
}

// Called by the timer and when the page is hidden; the timer is stopped first so that the same
// edits are not saved twice. It does nothing while confirm() is at work, which saves the plan
// itself.
void PurchasePlanEditorPage::persistDraft() {
    autosave.stop();
    if (!unsaved || isReadOnly() || confirming || !isSignedInAdmin(store))
        return;
    saving = true;
    showConfirming();
    try {
        store.savePurchasePlan(working);
        // Reached only when the save did not throw. After a failure the mark stays, so hiding or
        // destroying the page tries again even without another edit.
        unsaved = false;
    } catch (const std::exception&) {
        // Silent: the next edit schedules another save.
    }
    saving = false;
    showConfirming();
}

// Fills the suggestions with articles whose name or code contains the typed text, ignoring case
// and outer spaces: " Tal" finds "Metal" as well as "Taladro".
void PurchasePlanEditorPage::suggestArticles(const QString& query) {
    suggestions->clear();
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return;
    // The lower-case names and codes are prepared once and kept until the store changes, so a
    // typed letter does not go through the store's articles again.
    if (!articleKeys) {
        articleKeys.emplace();
        for (const CatalogItem& item : purchasableArticles(store))
            articleKeys->push_back({item.name.toLower(), item.sku.toLower(), item.id, item.name});
    }
    int found = 0;
    for (const ArticleKey& key : *articleKeys) {
        if (!key.name.contains(wanted) && !key.sku.contains(wanted))
            continue;
        auto* row = new QStandardItem(key.shownName);
        row->setData(key.itemId, planItemIdRole);
        suggestions->appendRow(row);
        // The row is added before the count is compared, so the 40th match is still shown and the
        // search ends there.
        if (++found == planSuggestionLimit)
            break;
    }
    // Nothing is highlighted while typing, so the text stays as typed; Enter then takes the first.
    if (QCompleter* completer = search->completer(); completer != nullptr && found > 0)
        completer->complete();
}

// Takes the highlighted suggestion when Enter is pressed, or the first row if none is highlighted.
// Without suggestions Enter does nothing.
void PurchasePlanEditorPage::takeHighlightedSuggestion() {
    QCompleter* completer = search->completer();
    if (completer == nullptr || suggestions->rowCount() == 0)
        return;
    QModelIndex chosen = completer->popup()->currentIndex();
    // The id is read before the popup is hidden, while its current index still stands for the
    // user's choice. Both the popup's index and the first row of the model answer to the same
    // role.
    const QString itemId = chosen.isValid() ? chosen.data(planItemIdRole).toString()
                                            : suggestions->index(0, 0).data(planItemIdRole).toString();
    completer->popup()->hide();
    if (const CatalogItem* item = store.itemById(itemId)) {
        search->setText(item->name);
        addProduct(*item);
    }
}

// Keeps one line per article: adding one already in the plan changes nothing, quantity included.
// Choosing from the list and pressing Enter for the same article therefore cannot make two lines.
void PurchasePlanEditorPage::addProduct(const CatalogItem& item) {
    if (isReadOnly() ||
        std::ranges::find(working.lines, item.id, &PurchasePlanLine::itemId) != working.lines.end())
        return;
    working.lines.push_back(lineForArticle(store, item));
    edited();
}

// Lets the user create a supplier, puts it on the line, then asks whether to keep it as the
// article's usual one. The line id is taken by value because the coroutine goes on after the
// signal that passed it has ended.
QCoro::Task<> PurchasePlanEditorPage::createSupplierFor(QString lineId) {
    if (isReadOnly())
        co_return;
    const QPointer<QWidget> shown(this);
    const std::optional<Supplier> supplier = co_await showSupplierEditor(*this, store);
    if (!supplier || !stillShown(shown))
        co_return;
    // Looked up only after the wait, as the line may have been moved or removed while the supplier
    // page was open.
    PurchasePlanLine* line = lineOf(lineId);
    if (line == nullptr)
        co_return;
    takeNewSupplier(*line, *supplier);
    // Copied now because `line` may no longer be valid after the question below has been answered.
    const QString itemId = line->itemId;
    const QString lineName = line->name;
    edited();

    auto* question = new QLabel(
        QStringLiteral("¿Guardar %1 como proveedor habitual de %2?").arg(supplier->name, lineName));
    question->setWordWrap(true);
    question->setMinimumWidth(320);
    // The dialog is a child of the page and can be destroyed with it during the wait, hence the
    // QPointer and the null check before deleteLater().
    const QPointer<ResponsiveDialog> dialog =
        new ResponsiveDialog(this, QStringLiteral("Proveedor habitual"), question);
    dialog->setObjectName(QStringLiteral("preferredSupplierQuestion"));
    dialog->addAction(QStringLiteral("No"), dialogCancelled);
    dialog->addAction(QStringLiteral("Sí, guardar"), dialogConfirmed, true);
    const std::optional<int> answer = co_await dialog->ask();
    if (dialog != nullptr)
        dialog->deleteLater();
    // A dialog closed without an answer gives an empty optional, which differs from
    // dialogConfirmed and so counts as "No".
    if (answer != dialogConfirmed || !stillShown(shown))
        co_return;
    // Found again so that a cost or currency changed during the question is the one stored. A
    // removed line gives 0 and pesos, a line without a cost gives 0 in its own currency; the
    // supplier is stored in either case.
    const PurchasePlanLine* now = lineOf(lineId);
    try {
        store.setItemPreferredSupplier(itemId, supplier->id, now ? now->unitCost.value_or(0) : 0,
                                       now ? now->currency : MoneyCurrency::mxn);
    } catch (const std::exception&) {
        // The new supplier stays on the line either way.
    }
}

void PurchasePlanEditorPage::confirm() {
    if (confirming || isReadOnly())
        return;
    if (!isSignedInAdmin(store)) {
        showMessage(this, QStringLiteral("Solo el administrador puede crear órdenes de compra."));
        return;
    }
    if (!working.canConfirm()) {
        showMessage(this, QStringLiteral("Selecciona un proveedor para los artículos pendientes."));
        return;
    }
    // Set before the store is called: it holds off a second confirmation and further autosaves,
    // and disables both buttons until the outcome is known.
    confirming = true;
    autosave.stop();
    showConfirming();
    const QPointer<QWidget> shown(this);
    std::optional<std::vector<PurchaseOrder>> orders;
    try {
        // Edits still waiting for the autosave are stored first. If creating the orders then
        // fails, the draft is already saved and `unsaved` is false.
        store.savePurchasePlan(working);
        unsaved = false;
        orders = store.confirmPurchasePlan(working);
    } catch (const std::exception& failure) {
        if (stillShown(shown))
            showMessage(this, failureText(failure));
    }
    // The page may have been destroyed during the store calls. Nothing of it, not even
    // `confirming`, may be touched in that case.
    if (shown == nullptr)
        return;
    confirming = false;
    // No orders means one of the store calls threw. The page stays open and its buttons come back,
    // so the user can try again.
    if (!orders) {
        rebuild();
        return;
    }
    // Emitted before the page is dismissed, because the opener collects the orders from this
    // signal and looks at them once the page is gone.
    emit confirmed(*orders);
    if (auto* pushed = qobject_cast<PushedPage*>(parentWidget()))
        pushed->dismiss();
}

// Opens the editor over `from` and finishes only when it has closed. Without a plan it starts a
// new one. With `persistBeforeOpen` the plan is in the store before the page appears, and a failed
// save means the page does not open.
QCoro::Task<> openPurchasePlanEditor(QWidget& from, VeltoStore& store, std::optional<PurchasePlan> plan,
                                     bool persistBeforeOpen) {
    if (!isSignedInAdmin(store)) {
        showMessage(&from, QStringLiteral("Solo el administrador puede preparar compras."));
        co_return;
    }
    const QPointer<QWidget> caller(&from);
    PurchasePlan opened = plan ? std::move(*plan) : PurchasePlanBuilder::fromItems();
    if (persistBeforeOpen) {
        const PurchasePlan* stored = store.purchasePlanById(opened.id);
        // A stored version that can still be edited wins over the one passed in, so changes saved
        // earlier are not overwritten by an older copy.
        if (stored != nullptr && isPlanEditable(*stored)) {
            opened = *stored;
        } else if (isPlanEditable(opened)) {
            try {
                store.savePurchasePlan(opened);
            } catch (const std::exception&) {
                co_return;
            }
        }
    }
    PageNavigator* navigator = PageNavigator::of(&from);
    if (!stillShown(caller) || navigator == nullptr)
        co_return;
    auto* page = new PurchasePlanEditorPage(store, opened);
    // Shared between the slot and this coroutine, so the orders remain readable after the page
    // that emitted them has been destroyed.
    const auto made = std::make_shared<std::optional<std::vector<PurchaseOrder>>>();
    QObject::connect(page, &PurchasePlanEditorPage::confirmed, page,
                     [made](const std::vector<PurchaseOrder>& orders) { *made = orders; });
    const QPointer<PushedPage> pushed = navigator->push(page, page->windowTitle());
    pushed->addBarAction(page->findChild<QLabel*>(QStringLiteral("planSaving")));
    pushed->addBarAction(page->barConfirmButton());
    // Waits for the pushed page's destruction rather than for `confirmed`, so the coroutine also
    // goes on when the user leaves without confirming.
    Settlement closed;
    QObject::connect(pushed, &QObject::destroyed, &closed, &Settlement::settled);
    co_await qCoro(&closed, &Settlement::settled);
    // An editor left without creating orders ends here with no message. The caller is checked
    // again, as it may have gone away during the wait.
    if (!*made || !stillShown(caller))
        co_return;
    const qsizetype count = static_cast<qsizetype>((*made)->size());
    store.setSection(VeltoSection::compras);
    showMessage(caller, createdOrdersMessage(count));
}

} // namespace velto
