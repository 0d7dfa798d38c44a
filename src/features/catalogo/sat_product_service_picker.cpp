/*
 * Searches the catalogue asynchronously and shows the outcome as one page of a stack: progress, a
 * message or the list of keys. Typing restarts a timer, whose timeout starts search; that
 * coroutine awaits the store and passes the answer to showKeys or showText. `latestSearch` numbers
 * the searches so that late answers are dropped, and `keys` must match the list row for row
 * because a click is turned into a key by its row. pickSatProductService puts the picker in a
 * dialog and returns the picked key.
 */
#include "features/catalogo/sat_product_service_picker.h"

#include "data/store/velto_store.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/list_rows.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <memory>

namespace velto {

namespace {

constexpr int satSheetWidth = 560;
constexpr int satRowHeight = 56;
constexpr int satRowInset = 16;
constexpr double satSheetHeightShare = 0.78;
// Links showKeys, which stores a row's second line under this role, to the delegate, which reads
// it when painting.
constexpr int satSubtitleRole = Qt::UserRole + 1;

const char* const satFailureText =
    "No fue posible consultar el catálogo SAT. Revisa tu conexión e inténtalo de nuevo.";

QString satSubtitle(const cloud::SatProductServiceKey& key) {
    return key.synonyms.isEmpty() ? key.code : key.code + QStringLiteral(" · ") + key.synonyms;
}

// A key's description over its code, rows parted by a 1 px line.
class SatKeyRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), satRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Paired with restore() below, so the pen set for the dividing line does not leak into the
        // next row.
        painter->save();
        paintRowTint(*painter, option, QStyle::State_Selected | QStyle::State_MouseOver);
        paintRowTexts(*painter, option, option.rect.left() + satRowInset,
                      option.rect.width() - 2 * satRowInset, index.data(Qt::DisplayRole).toString(),
                      index.data(satSubtitleRole).toString());
        // The last row gets no line: with three rows, lines are drawn under rows 0 and 1.
        if (index.row() + 1 < index.model()->rowCount()) {
            painter->setPen(VeltoTheme::of(option.widget).line);
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
        painter->restore();
    }
};

} // namespace

// `outcome` is the parent of the three widgets after it, so it must stay declared before them in
// the class: members are initialised in declaration order, not in the order of this list.
SatProductServicePicker::SatProductServicePicker(VeltoStore& store, const QString& initialQuery,
                                                 QWidget* parent)
    : QWidget(parent)
    , store(store)
    , query(new QLineEdit(initialQuery, this))
    , outcome(new QStackedWidget(this))
    , progress(new QProgressBar(outcome))
    , message(new QLabel(outcome))
    , list(new QListWidget(outcome)) {
    setObjectName(QStringLiteral("satPicker"));
    query->setObjectName(QStringLiteral("satQuery"));
    query->setPlaceholderText(QStringLiteral("Busca por código, producto o servicio"));
    query->addAction(materialIcon(QStringLiteral("search"), VeltoTheme::of(this).colors.onSurfaceVariant),
                     QLineEdit::LeadingPosition);
    auto* note =
        new QLabel(QStringLiteral("Busca por nombre o clave. Se descargan solo los resultados."), this);
    note->setObjectName(QStringLiteral("satNote"));
    note->setProperty("veltoRole", QStringLiteral("muted"));
    note->setWordWrap(true);
    QFont noteFont = note->font();
    noteFont.setPointSize(9);
    note->setFont(noteFont);

    progress->setObjectName(QStringLiteral("satProgress"));
    // An empty range turns the bar into a busy indicator, since the length of a search is unknown.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(160);
    auto* progressPage = new QWidget(outcome);
    auto* progressColumn = new QVBoxLayout(progressPage);
    progressColumn->addWidget(progress, 0, Qt::AlignCenter);
    message->setObjectName(QStringLiteral("satMessage"));
    message->setProperty("veltoRole", QStringLiteral("muted"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    list->setObjectName(QStringLiteral("satResults"));
    list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row for all of them; this holds as long as the delegate gives
    // every row the same height.
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setMouseTracking(true);
    list->viewport()->setAutoFillBackground(false);
    list->setItemDelegate(new SatKeyRowDelegate(list));
    // The first page added becomes the current one, so progress shows until an answer is first
    // displayed. Later searches do not return to it: the previous outcome stays up until theirs
    // arrives.
    outcome->addWidget(progressPage);
    outcome->addWidget(message);
    outcome->addWidget(list);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(query);
    column->addWidget(note);
    column->addWidget(outcome, 1);
    setFocusProxy(query);

    pause.setSingleShot(true);
    pause.setInterval(typingPause);
    // Starting a running timer restarts it, so typing at 0, 100 and 200 ms gives one search at 480
    // ms. The connection is made after the field got its initial text, which therefore does not
    // set the timer off.
    connect(query, &QLineEdit::textChanged, &pause, qOverload<>(&QTimer::start));
    connect(&pause, &QTimer::timeout, this, [this] {
        // Text can also change while the picker is hidden, after hideEvent has stopped the timer;
        // this keeps such a change from starting a search.
        if (isVisible())
            search(query->text());
    });
    // The range check covers a row without a matching key. itemActivated adds the keyboard; where
    // the platform activates on a single click, both signals can arrive for the same row.
    const auto pick = [this](const QListWidgetItem* item) {
        const int at = list->row(item);
        if (at >= 0 && at < int(keys.size()))
            emit picked(keys[std::size_t(at)]);
    };
    connect(list, &QListWidget::itemClicked, this, pick);
    connect(list, &QListWidget::itemActivated, this, pick);
    // Comes last because the coroutine starts running at once and could finish before it returns,
    // when the pages must already be in place.
    search(initialQuery);
}

// Drops a search still waiting for the pause; one already sent goes on, and its answer is handled
// as usual.
void SatProductServicePicker::hideEvent(QHideEvent* event) {
    pause.stop();
    QWidget::hideEvent(event);
}

// Takes the text by value because a reference could dangle once the coroutine suspends. The picker
// may be destroyed during the wait, so after it members are reached through `self` and not `this`.
QCoro::Task<> SatProductServicePicker::search(QString text) {
    const quint64 number = ++latestSearch;
    const QPointer<SatProductServicePicker> self(this);
    VeltoStore& catalogue = store;
    // Stays empty on failure, which keeps a failed search apart from one that succeeded with no
    // matches: the two show different messages.
    std::optional<std::vector<cloud::SatProductServiceKey>> found;
    try {
        found = co_await catalogue.searchSatProductServices(std::move(text));
    } catch (const std::exception&) {
        // Any failure reads the same to the user, who retries by typing.
    }
    // If search 2 answers before search 1, the answer to 1 is dropped because 1 is no longer the
    // latest. The null test comes first, as the number is read through `self`.
    if (self == nullptr || number != self->latestSearch)
        co_return;
    if (found)
        self->showKeys(*found);
    else
        self->showText(QString::fromUtf8(satFailureText));
}

void SatProductServicePicker::showKeys(const std::vector<cloud::SatProductServiceKey>& found) {
    if (found.empty()) {
        showText(QStringLiteral("Sin coincidencias. Prueba otra palabra o código."));
        return;
    }
    // Row i of the list must stand for keys[i], so both are replaced together and in the same
    // order.
    keys = found;
    list->clear();
    for (const cloud::SatProductServiceKey& key : keys) {
        auto* item = new QListWidgetItem(key.description, list);
        item->setData(satSubtitleRole, satSubtitle(key));
        item->setToolTip(key.description);
    }
    outcome->setCurrentWidget(list);
}

void SatProductServicePicker::showText(const QString& text) {
    // Cleared along with the rows, so no key of an earlier search remains behind a message.
    keys.clear();
    list->clear();
    message->setText(text);
    outcome->setCurrentWidget(message);
}

QCoro::Task<std::optional<cloud::SatProductServiceKey>>
pickSatProductService(QWidget& over, VeltoStore& store, QString initialQuery) {
    auto* picker = new SatProductServicePicker(store, initialQuery);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(picker);
    reserveDialogWidth(*column, satSheetWidth);
    // In a window 1000 px high the target is 780 px, and the picker starts with a minimum of half
    // that, 390, until the sheet can be measured.
    const int sheetHeight = int(over.window()->height() * satSheetHeightShare);
    picker->setMinimumHeight(sheetHeight / 2);

    // Guarded because the sheet can be destroyed during the wait, for instance together with its
    // parent `over`.
    const QPointer<ResponsiveDialog> sheet = new ResponsiveDialog(
        &over, QStringLiteral("Clave de producto o servicio SAT"), body, QStringLiteral("receipt_long"));
    sheet->setObjectName(QStringLiteral("satPickerSheet"));
    // Dismissing is always at hand, whatever form the sheet takes.
    sheet->addAction(QStringLiteral("Cerrar"), dialogCancelled);
    // Shared by this coroutine and the handler below, so the choice outlives the sheet; it stays
    // empty when the sheet is dismissed.
    const auto chosen = std::make_shared<std::optional<cloud::SatProductServiceKey>>();
    // With the sheet as context, the connection ends when the sheet is destroyed, so the handler
    // does not run with a dangling `dialog`.
    QObject::connect(picker, &SatProductServicePicker::picked, sheet,
                     [chosen, dialog = sheet.data()](const cloud::SatProductServiceKey& key) {
                         *chosen = key;
                         // The key is stored first, because accept() ends the wait after which
                         // `chosen` is read.
                         dialog->accept();
                     });

    // Started here but awaited further down, so that the sheet can be measured, resized and given
    // focus while it is open.
    QCoro::Task<std::optional<int>> asking = sheet->ask();
    if (!sheet->isPage()) {
        // The sheet takes its share of the window whatever its list holds.
        picker->setMinimumHeight(std::max(picker->minimumHeight() + sheetHeight - sheet->height(), 0));
        sheet->refit();
    }
    picker->queryField().setFocus();
    co_await asking;
    if (sheet != nullptr)
        sheet->deleteLater();
    co_return *chosen;
}

} // namespace velto
