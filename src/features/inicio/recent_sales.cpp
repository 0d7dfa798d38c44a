/*
 * Shows the first few sales of the store in rows that are created once and then refilled. The
 * constructor builds the header, the line for an empty list and the blank rows; refresh reads the
 * store and decides which of them are visible. Until refresh has run, the rows carry no text, so
 * it has to be called before the card is of use. The button in the header only emits
 * showAllRequested, leaving the navigation to whoever is connected.
 */
#include "features/inicio/recent_sales.h"

#include "core/format.h"
#include "data/sales/payment_labels.h"
#include "data/sales/ticket_title.h"
#include "data/store/velto_store.h"
#include "widgets/labels/read_figure.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace velto {

// Several payment labels are joined with a plus; a single one stands alone, and with no labels the
// line ends after the dot.
QString recentSaleSubtitle(const Sale& sale) {
    return formatTime(sale.createdAt) + QStringLiteral(" · ") +
           paymentLabels(sale.payments).join(QStringLiteral(" + "));
}

RecentSales::RecentSales(QWidget* parent)
    : QFrame(parent)
    , emptyState(new QWidget(this)) {
    setObjectName(QStringLiteral("recentSales"));
    setProperty("veltoRole", QStringLiteral("card"));

    auto* heading = new QLabel(QStringLiteral("Últimas ventas"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSize(13);
    headingFont.setWeight(QFont::ExtraBold);
    heading->setFont(headingFont);
    auto* seeAll = new QPushButton(QStringLiteral("Ver todas"), this);
    seeAll->setObjectName(QStringLiteral("seeAllSales"));
    seeAll->setProperty("veltoRole", QStringLiteral("text"));
    connect(seeAll, &QPushButton::clicked, this, &RecentSales::showAllRequested);
    auto* header = new QHBoxLayout;
    header->addWidget(heading, 1);
    header->addWidget(seeAll);

    auto* emptyLine = new QLabel(QStringLiteral("Aún no hay tickets. Ve a Caja para cobrar."), emptyState);
    emptyLine->setObjectName(QStringLiteral("noSales"));
    emptyLine->setProperty("veltoRole", QStringLiteral("muted"));
    auto* emptyLayout = new QVBoxLayout(emptyState);
    emptyLayout->setContentsMargins(0, 20, 0, 20);
    emptyLayout->addWidget(emptyLine);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(4);
    layout->addLayout(header);
    layout->addWidget(emptyState);
    // The rows are named by position, recentSale0 to recentSale5, and not by sale, so a name shows
    // another sale once a newer one arrives.
    for (std::size_t at = 0; at < shownSales; ++at) {
        rows.push_back(addRow(static_cast<int>(at)));
        layout->addWidget(rows.back().row);
    }
}

// Returns the row with pointers to its labels, so that refresh can set the texts without searching
// for them by name. The widgets belong to the card through their parents; the struct owns nothing.
RecentSales::Row RecentSales::addRow(int index) {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("recentSale%1").arg(index));
    auto* title = new QLabel(row);
    title->setObjectName(QStringLiteral("saleTitle"));
    auto* subtitle = new QLabel(row);
    subtitle->setObjectName(QStringLiteral("saleSubtitle"));
    subtitle->setProperty("veltoRole", QStringLiteral("muted"));
    auto* amount = new QLabel(row);
    amount->setObjectName(QStringLiteral("saleAmount"));
    markAsReadFigure(*amount);
    QFont bold = amount->font();
    bold.setWeight(QFont::Bold);
    amount->setFont(bold);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    // The texts take all the spare width, which keeps the amount at the right edge.
    layout->addLayout(texts, 1);
    layout->addWidget(amount);
    return {row, title, subtitle, amount};
}

void RecentSales::refresh(const VeltoStore& store) {
    // The store keeps the sales newest first.
    const NewestFirst<Sale>& sales = store.lists().sales;
    emptyState->setVisible(sales.empty());
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const Row& row = rows[at];
        // With two sales, rows 0 and 1 are filled and rows 2 to 5 are hidden.
        row.row->setVisible(at < sales.size());
        // Past the last sale there is nothing to read; the hidden row keeps its old texts until a
        // sale fills it again.
        if (at >= sales.size())
            continue;
        const Sale& sale = sales[at];
        row.title->setText(ticketListTitle(sale));
        row.subtitle->setText(recentSaleSubtitle(sale));
        row.amount->setText(ticketListAmount(sale));
    }
}

} // namespace velto
