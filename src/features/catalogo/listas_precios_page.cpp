/*
 * Builds a page with the price lists in one pane and the prices of the selected list in another,
 * and keeps both in step with the store. Choosing or creating a list sets selectedId and calls
 * refresh(), which settles the selection, rebuilds the rows and then fills the detail pane. A
 * store change is wired to the same refresh(). Resizing runs separately through arrange(), which
 * touches the layout and not the data.
 */
#include "features/catalogo/listas_precios_page.h"

#include "core/ids.h"
#include "data/store/velto_store.h"
#include "data/users/signed_in_admin.h"
#include "features/catalogo/listas_precios_detail.h"
#include "features/catalogo/listas_precios_list_row.h"
#include "features/catalogo/listas_precios_rules.h"
#include "theme/material_icons.h"
#include "widgets/guarded_action.h"
#include "widgets/labels/text_labels.h"
#include "widgets/shown_refresh.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <map>

namespace velto {

namespace {

constexpr int listsPaneWidth = 330;
constexpr int listsPaneHeight = 245;

} // namespace

ListasPreciosPage::ListasPreciosPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("listasPreciosPage"));
    auto* adminNote = new QLabel(QStringLiteral("Configuración exclusiva del administrador"), this);
    adminNote->setObjectName(QStringLiteral("priceListsAdminNote"));
    adminNote->setProperty("veltoRole", QStringLiteral("muted"));
    adminNote->setStyleSheet(QStringLiteral("font-size: 12px;"));
    // Under the title of the page's bar, as its second line.
    adminNote->setContentsMargins(54, 0, 16, 8);

    listsPane = new QScrollArea(this);
    listsPane->setObjectName(QStringLiteral("priceListsPane"));
    listsPane->setFrameShape(QFrame::NoFrame);
    listsPane->setWidgetResizable(true);
    listsPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // buildListsPane() also sets newListName, createButton and listRows, which refresh() uses, so
    // it has to run before the first refresh at the end of the constructor.
    listsPane->setWidget(buildListsPane());
    divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("priceListsDivider"));

    detailStack = new QStackedWidget(this);
    noList = new QLabel(QStringLiteral("Crea una lista para capturar sus precios."), detailStack);
    noList->setObjectName(QStringLiteral("priceListsEmpty"));
    noList->setAlignment(Qt::AlignCenter);
    noList->setWordWrap(true);
    noList->setProperty("veltoRole", QStringLiteral("muted"));
    // Made without a parent; the scroll area takes ownership in setWidget() below.
    detailPane = new ListasPreciosDetail(store);
    // On a short window the prices keep a usable height and the pane scrolls to them.
    auto* detailScroll = new QScrollArea(detailStack);
    detailScroll->setObjectName(QStringLiteral("priceListDetailScroll"));
    detailScroll->setFrameShape(QFrame::NoFrame);
    detailScroll->setWidgetResizable(true);
    detailScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailScroll->setWidget(detailPane);
    // The order gives the page numbers refresh() relies on: 0 is the message for no lists, 1 the
    // prices.
    detailStack->addWidget(noList);
    detailStack->addWidget(detailScroll);

    body = new QBoxLayout(QBoxLayout::LeftToRight);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(listsPane);
    body->addWidget(divider);
    body->addWidget(detailStack, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(adminNote);
    column->addLayout(body, 1);

    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // Both calls need the widgets and layouts made above, so they stay at the end.
    arrange();
    refresh();
}

QWidget* ListasPreciosPage::buildListsPane() {
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(10);
    QLabel* newTitle = sectionTitle(QStringLiteral("Nueva lista"), pane);
    newTitle->setContentsMargins(0, 0, 0, 0);
    column->addWidget(newTitle);
    newListName = new QLineEdit(pane);
    newListName->setObjectName(QStringLiteral("newPriceListName"));
    newListName->setPlaceholderText(QStringLiteral("Nombre"));
    newListName->setAccessibleName(QStringLiteral("Nombre"));
    // The button is made further down. The lambda reads the member when the text changes, by which
    // time it is set.
    connect(newListName, &QLineEdit::textChanged, this, [this] {
        createButton->setEnabled(isSignedInAdmin(store) && !newListName->text().trimmed().isEmpty());
    });
    // Enter in the field reaches createList() even while the button is disabled, so createList()
    // checks the button itself.
    connect(newListName, &QLineEdit::returnPressed, this, &ListasPreciosPage::createList);
    column->addWidget(newListName);
    createButton =
        new QPushButton(materialIcon(QStringLiteral("add"), Qt::white), QStringLiteral("Crear lista"), pane);
    createButton->setObjectName(QStringLiteral("createPriceList"));
    createButton->setProperty("veltoRole", QStringLiteral("filled"));
    createButton->setIconSize(QSize(20, 20));
    createButton->setAutoDefault(false);
    connect(createButton, &QPushButton::clicked, this, &ListasPreciosPage::createList);
    column->addWidget(createButton);
    column->addWidget(sectionTitle(QStringLiteral("Listas existentes"), pane));
    listRows = new QVBoxLayout;
    listRows->setSpacing(4);
    column->addLayout(listRows);
    column->addStretch(1);
    return pane;
}

void ListasPreciosPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void ListasPreciosPage::arrange() {
    // At 900 px the panes stand side by side; at 899 px the lists go on top.
    const bool sideBySide = width() >= sideBySideFrom;
    body->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (sideBySide) {
        // A fixed size sets both minimum and maximum, so the limits of the other arrangement must
        // be lifted first. Going from wide to narrow, the width is freed from 330 and the height
        // fixed at 245; going back does the reverse. Without this the pane would stay fixed on
        // both axes.
        listsPane->setMinimumHeight(0);
        listsPane->setMaximumHeight(QWIDGETSIZE_MAX);
        listsPane->setFixedWidth(listsPaneWidth);
    } else {
        listsPane->setMinimumWidth(0);
        listsPane->setMaximumWidth(QWIDGETSIZE_MAX);
        listsPane->setFixedHeight(listsPaneHeight);
    }
    const QString role = sideBySide ? QStringLiteral("verticalDivider") : QStringLiteral("divider");
    // arrange() runs at each resize, so the restyling is limited to a real change of role.
    // Changing a property does not make Qt apply the style sheet's rules again; unpolish and
    // polish do.
    if (divider->property("veltoRole").toString() != role) {
        divider->setProperty("veltoRole", role);
        divider->style()->unpolish(divider);
        divider->style()->polish(divider);
    }
}

void ListasPreciosPage::refresh() {
    const bool admin = isSignedInAdmin(store);
    newListName->setEnabled(admin);
    // The same rule as in the name field's handler, applied here because the signed-in user can
    // change while the text does not.
    createButton->setEnabled(admin && !newListName->text().trimmed().isEmpty());

    // A selection that the store no longer has, or none yet, falls back to the first list. With no
    // lists at all, selected stays empty and the message is shown.
    std::optional<PriceList> selected = store.priceListById(selectedId);
    if (!selected && !store.lists().priceLists.empty())
        selected = store.lists().priceLists.front();
    if (selected)
        selectedId = selected->id;
    // Has to follow the update of selectedId, which decides the row that is marked as chosen.
    rebuildListRows();
    if (selected) {
        detailPane->showList(*selected);
        detailStack->setCurrentIndex(1);
    } else {
        detailStack->setCurrentIndex(0);
    }
}

// Reuses the rows of lists that still exist. With rows A and B and a store holding B and C, B is
// taken from the map and kept, C is made, and A is left in the map to be removed. The layout is
// refilled in the store's order, so a reordered list moves its row too.
void ListasPreciosPage::rebuildListRows() {
    std::map<QString, ListasPreciosListRow*> previous;
    while (QLayoutItem* item = listRows->takeAt(0)) {
        if (auto* row = qobject_cast<ListasPreciosListRow*>(item->widget()))
            previous.emplace(row->objectName(), row);
        // Deletes the layout's item, not the row, which remains a child of the pane.
        delete item;
    }
    // Rows are kept by list, so the one the keyboard is on keeps the focus.
    for (const PriceList& list : store.lists().priceLists) {
        const QString name = QStringLiteral("priceList-") + list.id;
        ListasPreciosListRow* row = nullptr;
        if (const auto kept = previous.find(name); kept != previous.end()) {
            row = kept->second;
            previous.erase(kept);
        } else {
            row = new ListasPreciosListRow(list.id);
            // The id is copied into the lambda because the list reference is good only for this
            // pass of the loop.
            connect(row, &ListasPreciosListRow::picked, this, [this, id = list.id] { selectList(id); });
        }
        row->showTexts(list.name, priceListCounts(store, list.id));
        row->setChosen(selectedId == list.id);
        listRows->addWidget(row);
    }
    for (const auto& [name, gone] : previous) {
        gone->hide();
        gone->setParent(nullptr);
        // Deleted later, not at once: a click on a row leads here through picked(), selectList()
        // and refresh(), so the row's own signal may still be running.
        gone->deleteLater();
    }
}

void ListasPreciosPage::selectList(const QString& listId) {
    selectedId = listId;
    refresh();
}

// Saves a list under the trimmed name and selects it. If the save fails, the typed name and the
// current selection stay as they were.
void ListasPreciosPage::createList() {
    const QString name = newListName->text().trimmed();
    // The button's state stands for the administrator check as well as for a name being present.
    if (name.isEmpty() || !createButton->isEnabled())
        return;
    const PriceList list{newUuid(), name, MoneyCurrency::mxn, true};
    // Tells whether the page still exists once runGuarded() returns; no member may be touched
    // before that is known.
    const QPointer<ListasPreciosPage> self(this);
    if (!runGuarded(*this, [this, &list] { store.savePriceList(list); }) || !self)
        return;
    // Set after the save, so a refused list is never selected. Clearing the field also disables
    // the button through textChanged.
    selectedId = list.id;
    newListName->clear();
    refresh();
}

} // namespace velto
