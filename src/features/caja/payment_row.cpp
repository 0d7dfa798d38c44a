/*
 * Builds the card of one payment and writes each edit straight into the draft received by
 * reference, so that draft must outlive the row. Edits to method, currency and amount also emit
 * changed, which lets the owner work out its totals again. Removal is only signalled; taking the
 * draft and the row away is left to the receiver.
 */
#include "features/caja/payment_row.h"

#include "widgets/icon_button.h"
#include "widgets/labels/text_labels.h"
#include "widgets/responsive_form_row.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

PaymentRow::PaymentRow(PaymentDraft& draft, const std::vector<PaymentMethodDefinition>& methods,
                       bool removable, QWidget* parent)
    : QFrame(parent)
    , draft(draft) {
    setProperty("veltoRole", QStringLiteral("card"));
    method = new QComboBox(this);
    method->setObjectName(QStringLiteral("paymentMethod"));
    method->setAccessibleName(QStringLiteral("Método"));
    for (const PaymentMethodDefinition& offered : methods)
        method->addItem(offered.name, offered.id);
    // Set before the connection below, so the initial choice neither rewrites the draft nor emits
    // changed. An id that is not offered makes findData return -1, which leaves the box without a
    // selection and the draft as it was.
    method->setCurrentIndex(method->findData(draft.method.id));
    // The methods are captured by copy because the constructor's reference need not last as long
    // as the row. Items were added in vector order, so the combo index is also the vector index.
    connect(method, &QComboBox::currentIndexChanged, this, [this, methods](int chosen) {
        // A box without selection reports -1, which the cast to size_t would turn into a huge
        // index.
        if (chosen < 0)
            return;
        this->draft.method = methods[static_cast<std::size_t>(chosen)];
        emit changed();
    });

    currency = new QComboBox(this);
    currency->setObjectName(QStringLiteral("paymentCurrency"));
    currency->setAccessibleName(QStringLiteral("Moneda"));
    currency->addItem(QStringLiteral("MXN"));
    currency->addItem(QStringLiteral("USD"));
    currency->setCurrentIndex(draft.currency == MoneyCurrency::usd ? 1 : 0);
    connect(currency, &QComboBox::currentIndexChanged, this, [this](int chosen) {
        // Index 1 is USD by the order of the two addItem calls; reordering them means changing
        // this test and the initial index above.
        this->draft.currency = chosen == 1 ? MoneyCurrency::usd : MoneyCurrency::mxn;
        emit changed();
    });

    amount = new QLineEdit(draft.amount, this);
    amount->setObjectName(QStringLiteral("paymentAmount"));
    amount->setAccessibleName(QStringLiteral("Importe"));
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(amount, &QLineEdit::textChanged, this, [this](const QString& text) {
        this->draft.amount = text;
        emit changed();
    });
    reference = new QLineEdit(draft.reference, this);
    reference->setObjectName(QStringLiteral("paymentReference"));
    reference->setAccessibleName(QStringLiteral("Referencia (opcional)"));
    // Emits no changed, so typing a reference updates the draft without making listeners
    // recalculate.
    connect(reference, &QLineEdit::textChanged, this,
            [this](const QString& text) { this->draft.reference = text; });

    auto* first = new ResponsiveFormRow(Qt::AlignBottom);
    first->addField(captionedField(QStringLiteral("Método"), method, this), 2);
    first->addGap(8);
    first->addField(captionedField(QStringLiteral("Moneda"), currency, this), 1);
    if (removable) {
        auto* remove = new IconButton(QStringLiteral("close"), QStringLiteral("Quitar"), this);
        remove->setObjectName(QStringLiteral("removePayment"));
        connect(remove, &IconButton::clicked, this, &PaymentRow::removeRequested);
        first->addGap(4);
        first->addField(remove);
    }
    auto* second = new ResponsiveFormRow;
    second->addField(captionedField(QStringLiteral("Importe"), amount, this), 1);
    second->addGap(8);
    second->addField(captionedField(QStringLiteral("Referencia (opcional)"), reference, this), 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addWidget(first);
    layout->addWidget(second);
    // Giving focus to the row puts the cursor in the amount.
    setFocusProxy(amount);
}

} // namespace velto
