/*
 * Builds the card of one quote from top to bottom: a header that can be tapped, a label for each
 * line, the notes if there are some, and a row of buttons. The quote and the store are read only
 * while the card is being built, so a changed quote needs a new card. Clicks are passed on as the
 * card's own signals without arguments, and whoever made the card decides what they do. The
 * quote's status settles which of two buttons ends the action row.
 */
#include "features/cotizaciones/quote_card.h"

#include "data/store/velto_store.h"
#include "features/cotizaciones/quote_texts.h"
#include "widgets/buttons/choosable_card.h"
#include "widgets/flow_layout.h"
#include "widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr double headerRadius = 14;
constexpr int titlePixelSize = 15;
constexpr int totalPixelSize = 22;

// A pixel size of 0 keeps the size the label already has and changes only its weight.
QLabel* cardBoldLabel(const QString& text, QWidget* parent, int pixelSize = 0) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setWeight(QFont::Bold);
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// The tapped row that opens the quote.
QWidget* quoteHeaderRow(const Quote& quote, const VeltoStore& store, QuoteCard& card) {
    auto* header = new ChoosableCard(true, headerRadius, &card);
    header->setObjectName(QStringLiteral("quoteHeader"));
    header->setAccessibleName(quote.title);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* title = cardBoldLabel(quote.title, header, titlePixelSize);
    title->setObjectName(QStringLiteral("quoteTitle"));
    title->setWordWrap(true);
    texts->addWidget(title);
    auto* subtitle = new QLabel(quoteSubtitle(quote, store), header);
    subtitle->setObjectName(QStringLiteral("quoteSubtitle"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    subtitle->setWordWrap(true);
    texts->addWidget(subtitle);
    // The texts take the spare width and wrap inside it, while the total keeps its natural width
    // at the top right, level with the first line of a long title.
    row->addLayout(texts, 1);
    QLabel* total = cardBoldLabel(moneyOf(quote.currency, quote.total), header, totalPixelSize);
    total->setObjectName(QStringLiteral("quoteTotal"));
    row->addWidget(total, 0, Qt::AlignTop);
    // One signal is tied straight to the other, so a tap on the header leaves the card as
    // openRequested with no slot between.
    QObject::connect(header, &ChoosableCard::chosen, &card, &QuoteCard::openRequested);
    return header;
}

// The three ways to send are offered for both kinds of quote. The last button is one widget whose
// text, object name, look and signal all follow `pending`, so these choices have to change
// together.
QWidget* quoteActionRow(bool pending, QuoteCard& card) {
    auto* actions = new QWidget(&card);
    actions->setObjectName(QStringLiteral("quoteActions"));
    auto* flow = new FlowLayout(8, Qt::AlignRight, actions);
    flow->setContentsMargins(0, 4, 0, 0);
    const auto addIcon = [&](const char* icon, const char* tip, void (QuoteCard::*signal)()) {
        auto* button = new IconButton(QString::fromLatin1(icon), QString::fromUtf8(tip), actions);
        // The tip doubles as the object name, as in "quote-Correo", so rewording a tip also
        // renames the button for style sheets and lookups by name.
        button->setObjectName(QStringLiteral("quote-") + QString::fromUtf8(tip));
        flow->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, &card, signal);
    };
    addIcon("chat", "WhatsApp", &QuoteCard::whatsAppRequested);
    addIcon("mail", "Correo", &QuoteCard::emailRequested);
    addIcon("share", "Compartir", &QuoteCard::shareRequested);
    auto* step = new QPushButton(pending ? QStringLiteral("A caja") : QStringLiteral("Recuperar"), actions);
    step->setObjectName(pending ? QStringLiteral("quoteCharge") : QStringLiteral("quoteReopen"));
    step->setAutoDefault(false);
    if (pending)
        step->setProperty("veltoRole", QStringLiteral("filled"));
    flow->addWidget(step);
    QObject::connect(step, &QPushButton::clicked, &card,
                     pending ? &QuoteCard::chargeRequested : &QuoteCard::reopenRequested);
    return actions;
}

} // namespace

QString quoteSubtitle(const Quote& quote, const VeltoStore& store) {
    const Customer* customer = store.customerById(quote.customerId);
    QString contact = QStringLiteral("Sin contacto");
    // The prospect mark uses the same " · " as the join below. A prospect's subtitle therefore
    // reads as five parts and a customer's as four, so the text cannot be split back by position.
    if (customer != nullptr)
        contact = customer->isProspect ? customer->name + QStringLiteral(" · prospecto") : customer->name;
    return QStringList{contact, quoteSourceLabel(quote.source), quoteStatusLabel(quote.status),
                       currencyCode(quote.currency)}
        .join(QStringLiteral(" · "));
}

QuoteCard::QuoteCard(const Quote& quote, const VeltoStore& store, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("quote-") + quote.id);
    setProperty("veltoRole", QStringLiteral("card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 14, 12);
    column->setSpacing(4);
    column->addWidget(quoteHeaderRow(quote, store, *this));
    for (const QuoteLine& line : quote.lines) {
        // A line shows quantity and name, such as "2 × Cable", and no price; the only amount on
        // the card is the total in the header.
        auto* label = new QLabel(quoteQtyText(line.qty) + QStringLiteral(" × ") + line.name, this);
        label->setObjectName(QStringLiteral("quoteLine"));
        label->setWordWrap(true);
        label->setContentsMargins(6, 0, 6, 0);
        column->addWidget(label);
    }
    // Notes that are absent and notes that are empty are treated alike: no label is made, so no
    // gap is left above the buttons.
    if (quote.notes && !quote.notes->isEmpty()) {
        auto* notes = new QLabel(*quote.notes, this);
        notes->setObjectName(QStringLiteral("quoteNotes"));
        notes->setProperty("veltoRole", QStringLiteral("muted"));
        notes->setWordWrap(true);
        notes->setContentsMargins(6, 2, 6, 0);
        column->addWidget(notes);
    }
    column->addWidget(quoteActionRow(isPendingQuote(quote.status), *this));
}

} // namespace velto
