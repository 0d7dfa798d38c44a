/*
 * Lets the user pick one active catalogue article from a priced list and returns its id through a
 * coroutine. The model keeps pointers into the store's lists and works out prices on request, the
 * delegate draws name and price on one row, and the list turns a click or an activation into
 * picked(). pickQuoteArticle() joins them: it opens the dialog, records the picked id, accepts the
 * dialog and gives the id back. The pointers hold only until the store changes, so the model
 * rebuilds them on its change signal.
 */
#include "features/cotizaciones/article_picker.h"

#include "data/store/velto_store.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <memory>

namespace velto {

namespace {

constexpr int pickerRowHeight = 44;
constexpr int pickerListHeight = 380;
constexpr int pickerDialogWidth = 460;
constexpr int pickerRowPadding = 12;

// The name at the leading end, the price at the trailing end, on one line.
class ArticleRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The row's background and selection only: the texts are drawn below, one at each end.
        QStyleOptionViewItem plain = option;
        // Fills the copy from the index, text included, which is why the text is cleared
        // afterwards.
        initStyleOption(&plain, index);
        plain.text.clear();
        const QWidget* view = option.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &plain, painter, view);
        const QRect area = option.rect.adjusted(pickerRowPadding, 0, -pickerRowPadding, 0);
        const QString price = index.data(ArticlePickerModel::priceTextRole).toString();
        // The price is measured first because it is drawn whole; the name is shortened to what
        // remains. In a row 460 wide the padding leaves 436, so with a price 80 wide the name gets
        // 436 - 80 - 12 = 344.
        const int priceWidth = option.fontMetrics.horizontalAdvance(price);
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // The view uses one painter for its rows, so the pen set here must not leak into the next
        // one.
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, price);
        const QString name =
            option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                          area.width() - priceWidth - pickerRowPadding);
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, name);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), pickerRowHeight};
    }
};

} // namespace

ArticlePickerModel::ArticlePickerModel(const VeltoStore& store, MoneyCurrency currency,
                                       std::optional<QString> customerId, QObject* parent)
    : QAbstractListModel(parent)
    , store(store)
    , currency(currency)
    , customerId(std::move(customerId)) {
    reload();
    // The rows point into the store's lists, which a change replaces.
    connect(&store, &VeltoStore::changed, this, [this] {
        // The reset tells the view to drop its indexes before the pointers are swapped, and to ask
        // for rows again only once the new ones are in place.
        beginResetModel();
        reload();
        endResetModel();
    });
}

void ArticlePickerModel::reload() {
    // The customer is kept by id and looked up on each reload, so this pointer is renewed together
    // with the article pointers.
    customer = store.customerById(customerId);
    articles.clear();
    // The loop variable has to be a reference: its address is stored, and a copy would leave the
    // pointer dangling.
    for (const CatalogItem& item : store.lists().items) {
        if (item.active)
            articles.push_back(&item);
    }
}

int ArticlePickerModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(articles.size());
}

QVariant ArticlePickerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const CatalogItem& article = *articles[std::size_t(index.row())];
    switch (role) {
    // The view's type-ahead search matches against the display role, so this name is also what
    // typing jumps to.
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return article.name;
    case itemIdRole:
        return article.id;
    case priceTextRole:
        // The exception is stopped here because Qt's view code calls data(), for instance while
        // painting, and must not have it thrown through.
        try {
            return moneyOf(currency, store.catalogPrice(article, currency, customer));
        } catch (const std::exception&) {
            // Without a dollar rate the price cannot be told; picking the row says why.
            return QStringLiteral("—");
        }
    default:
        return {};
    }
}

ArticlePickerList::ArticlePickerList(const VeltoStore& store, MoneyCurrency currency,
                                     std::optional<QString> customerId, QWidget* parent)
    : QListView(parent) {
    setObjectName(QStringLiteral("articlePicker"));
    setModel(new ArticlePickerModel(store, currency, std::move(customerId), this));
    setItemDelegate(new ArticleRowDelegate(this));
    // Every row is as tall as the first: the view never measures the whole catalogue.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A current row from the start lets Enter pick at once; an empty catalogue has no row to
    // select.
    if (model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) {
        emit picked(index.data(ArticlePickerModel::itemIdRole).toString());
    });
    // Enter arrives as an activation. A mouse click can raise both signals, depending on the
    // platform, so a receiver of picked() must cope with the same id twice.
    connect(this, &QListView::activated, this, [this](const QModelIndex& index) {
        emit picked(index.data(ArticlePickerModel::itemIdRole).toString());
    });
}

ResponsiveDialog* articlePickerDialog(QWidget& context, const VeltoStore& store, MoneyCurrency currency,
                                      std::optional<QString> customerId) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    reserveDialogWidth(*column, pickerDialogWidth);
    QLabel* hint =
        mutedNote(QStringLiteral("Escribe el principio del nombre para llegar a él; Enter lo agrega."), body);
    hint->setObjectName(QStringLiteral("articlePickerHint"));
    column->addWidget(hint);
    auto* list = new ArticlePickerList(store, currency, std::move(customerId), body);
    list->setMinimumHeight(pickerListHeight);
    column->addWidget(list, 1);
    auto* dialog = new ResponsiveDialog(&context, QStringLiteral("Agregar artículo"), body);
    dialog->setObjectName(QStringLiteral("articlePickerDialog"));
    dialog->addAction(QStringLiteral("Cerrar"), dialogCancelled);
    // Focus given to the dialog lands on the list, so typing searches straight away.
    dialog->setFocusProxy(list);
    return dialog;
}

QCoro::Task<std::optional<QString>> pickQuoteArticle(QWidget& context, const VeltoStore& store,
                                                     MoneyCurrency currency,
                                                     std::optional<QString> customerId) {
    const QPointer<ResponsiveDialog> dialog =
        articlePickerDialog(context, store, currency, std::move(customerId));
    auto* list = dialog->findChild<ArticlePickerList*>();
    // Shared with the lambda, whose connection lasts as long as the dialog and so can outlive this
    // coroutine's frame.
    const auto chosen = std::make_shared<std::optional<QString>>();
    QObject::connect(list, &ArticlePickerList::picked, dialog, [chosen, dialog](const QString& itemId) {
        *chosen = itemId;
        dialog->accept();
    });
    // A QCoro task starts running when called, so ask() has reached its first suspension before
    // the list takes the focus. Awaiting it first would delay the focus until the dialog had been
    // answered.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    list->setFocus();
    (void)co_await asking;
    // The dialog can be destroyed along with its parent during the wait; the QPointer is then null
    // and there is nothing left to delete.
    if (dialog == nullptr)
        co_return std::nullopt;
    dialog->deleteLater();
    // The result rests on the recorded id, not on the dialog's answer: closing without a pick
    // leaves it empty.
    co_return *chosen;
}

} // namespace velto
