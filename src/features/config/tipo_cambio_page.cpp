/*
 * Shows two dollar rates held by the store, the internal one and the DOF one, and lets the user
 * change the first or fetch the second. The constructor builds the widgets before it sets the idle
 * look and fills in the rates, because those steps write to them. After that refresh() follows the
 * store's change signal. The two buttons start the coroutines refreshDof() and
 * changeInternalRate(), which hand the work to the store and leave the card texts to refresh().
 * The page may be destroyed while either is suspended, so both check a QPointer before touching it
 * again.
 */
#include "features/config/tipo_cambio_page.h"

#include "core/decimal_text.h"
#include "data/store/velto_store.h"
#include "features/config/tipo_cambio_rate_card.h"
#include "features/config/tipo_cambio_rate_dialog.h"
#include "theme/material_icons.h"
#include "widgets/failure_text.h"
#include "widgets/labels/text_labels.h"
#include "widgets/message_bar.h"
#include "widgets/scroll_page.h"
#include "widgets/shown_refresh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int rateColumnWidth = 720;

} // namespace

TipoCambioPage::TipoCambioPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("tipoCambioPage"));
    scrollPageOver(*this, buildColumn());
    // The refresh button gets its text and icon from setLoading(), so this call is needed even
    // though nothing is loading yet.
    setLoading(false);
    setError(std::nullopt);
    connect(&store, &VeltoStore::changed, this, refreshWhenShown(*this, [this] { refresh(); }));
    // The signal covers later changes only, so the first values are read here.
    refresh();
}

QWidget* TipoCambioPage::buildColumn() {
    auto* holder = new QWidget;
    auto* column = new QWidget(holder);
    // The holder takes the full width and the column stops growing at its cap: in a holder 1000
    // wide the margins leave 968, the column takes 720 and the layout splits the other 248 evenly
    // on both sides.
    column->setMaximumWidth(rateColumnWidth);
    auto* centred = new QHBoxLayout(holder);
    centred->setContentsMargins(16, 16, 16, 24);
    centred->addWidget(column);

    internalCard = new TipoCambioRateCard(QStringLiteral("internalRate"), column);
    changeButton = new QPushButton(QStringLiteral("Cambiar"), internalCard);
    changeButton->setObjectName(QStringLiteral("changeInternalRate"));
    changeButton->setProperty("veltoRole", QStringLiteral("text"));
    changeButton->setAutoDefault(false);
    connect(changeButton, &QPushButton::clicked, this, [this] { changeInternalRate(); });
    internalCard->addAction(changeButton);

    dofCard = new TipoCambioRateCard(QStringLiteral("dofRate"), column);
    dofTitle = mutedNote(QString(), column);
    dofTitle->setObjectName(QStringLiteral("dofRateSourceTitle"));
    error = new QLabel(column);
    error->setObjectName(QStringLiteral("dofRateError"));
    error->setProperty("veltoRole", QStringLiteral("error"));
    error->setWordWrap(true);

    progress = new QProgressBar(column);
    progress->setObjectName(QStringLiteral("dofRateProgress"));
    // An equal minimum and maximum turn the bar into a busy indicator, as the length of the fetch
    // is not known.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(48, 6);
    refreshButton = new QPushButton(column);
    refreshButton->setObjectName(QStringLiteral("refreshDofRate"));
    refreshButton->setProperty("veltoRole", QStringLiteral("filled"));
    refreshButton->setIconSize(QSize(20, 20));
    refreshButton->setAutoDefault(false);
    connect(refreshButton, &QPushButton::clicked, this, [this] { refreshDof(); });
    auto* refreshRow = new QHBoxLayout;
    refreshRow->setSpacing(12);
    refreshRow->addWidget(refreshButton);
    refreshRow->addWidget(progress);
    refreshRow->addStretch(1);

    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(sectionTitle(QStringLiteral("Interno del establecimiento"), column));
    rows->addWidget(
        mutedNote(QStringLiteral("Es fijo: lo pones tú y con este se calcula la caja, las cotizaciones y el "
                                 "equivalente en pesos. Banxico no lo pisa."),
                  column));
    rows->addWidget(internalCard);
    rows->addWidget(sectionTitle(QStringLiteral("DOF Banxico (vigente para pagos)"), column));
    rows->addWidget(
        mutedNote(QStringLiteral("Se consulta mediante Velto desde el cuadro oficial de Banco de México. No "
                                 "se sustituye por una cotización de mercado. No se usa para cobrar, salvo "
                                 "que al pasar una cotización de dólares a pesos elijas DOF."),
                  column));
    rows->addWidget(dofCard);
    rows->addWidget(dofTitle);
    rows->addWidget(error);
    rows->addSpacing(8);
    rows->addLayout(refreshRow);
    rows->addStretch(1);
    return holder;
}

// Leaves the loading state and the error text alone, so a store change during a fetch does not
// reset them.
void TipoCambioPage::refresh() {
    const ExchangeRates& rates = store.state().rates;
    internalCard->showRate(rates.usdRate, store.internalRateLabel());
    dofCard->showRate(rates.dofRate, store.dofRateLabel());
    // A missing title and an empty one are treated alike: the label is hidden and takes no room in
    // the column.
    const QString title = rates.dofRateTitle.value_or(QString());
    dofTitle->setText(title);
    dofTitle->setVisible(!title.isEmpty());
    const std::optional<AppUser>& user = store.state().currentUser;
    // The button stays hidden when nobody is signed in as well as for other roles.
    changeButton->setVisible(user && user->role == UserRole::admin);
}

// The flag, the button and the progress bar change together here; refreshDof() relies on the flag
// to turn away a second run.
void TipoCambioPage::setLoading(bool on) {
    loading = on;
    refreshButton->setEnabled(!on);
    refreshButton->setText(on ? QStringLiteral("Consultando Banxico…")
                              : QStringLiteral("Actualizar DOF vigente"));
    refreshButton->setIcon(on ? QIcon() : materialIcon(QStringLiteral("cloud_sync"), Qt::white));
    progress->setVisible(on);
}

void TipoCambioPage::setError(const std::optional<QString>& text) {
    error->setText(text.value_or(QString()));
    // Visibility follows whether there is a text, not its length: only nullopt hides the label.
    error->setVisible(text.has_value());
}

QCoro::Task<> TipoCambioPage::refreshDof() {
    // A call made during a fetch returns before it clears the error or starts another request.
    if (loading)
        co_return;
    setLoading(true);
    setError(std::nullopt);
    const QPointer<TipoCambioPage> self(this);
    // The awaited call goes through this local reference rather than the page's member. The store
    // itself has to outlive the fetch.
    VeltoStore& fetching = store;
    std::optional<QString> failure;
    try {
        co_await fetching.refreshUsdRate(true);
    } catch (const std::exception& thrown) {
        // The failure waits in a local because the page may be gone by now; it is shown only after
        // the check below.
        failure = failureText(thrown);
    }
    if (!self)
        co_return;
    if (failure)
        setError(failure);
    // Reached after a success and after a caught failure alike, so the button becomes usable again
    // in both cases.
    setLoading(false);
}

QCoro::Task<> TipoCambioPage::changeInternalRate() {
    const QPointer<TipoCambioPage> self(this);
    const std::optional<QString> typed = co_await askInternalRate(this, store.state().rates.usdRate);
    if (!self || !typed)
        co_return;
    // A decimal comma is accepted: "18,50" is parsed as "18.50". Text that does not parse ends the
    // change without a message and the rate stays as it was.
    const std::optional<double> rate = parseDecimalText(QString(*typed).replace(u',', u'.'));
    if (!rate)
        co_return;
    try {
        store.setInternalUsdRate(*rate);
    } catch (const std::exception& failure) {
        // Nothing suspends between the check of self and this point, so the page is still there to
        // carry the message.
        showMessage(this, failureText(failure));
    }
}

} // namespace velto
