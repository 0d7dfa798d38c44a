#pragma once

#include "domain/models/sales/quote.h"
#include "widgets/responsive_dialog.h"

#include <QCoro/QCoroTask>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velto {

class VeltoStore;

// The dialog that writes a new quote or changes one: title, customer or prospect, currency, source,
// status, article lines priced by the store, and notes. "Guardar" with a blank title stays open and says
// so; nothing is written here, the caller saves quote().
class QuoteEditor : public ResponsiveDialog {
    Q_OBJECT

public:
    QuoteEditor(QWidget* parent, VeltoStore& store, std::optional<Quote> existing);

    // The quote as the dialog stands: the existing one's id, date and sale link kept.
    Quote quote() const;
    const std::vector<QuoteLine>& lines() const { return workingLines; }
    // Adds one of the article as picked: one more unit of its line, or a new line.
    void addArticle(const QString& itemId);
    // The title is written first.
    void focusTitle();

    void done(int result) override;

private:
    QuoteEditor(QWidget* parent, VeltoStore& store, std::optional<Quote> existing, QWidget* body);
    void buildBody(QWidget* body);
    QComboBox* customerBox(QWidget* parent);
    QComboBox* statusBox(QWidget* parent);
    void chooseCustomer(int index);
    void chooseCurrency(MoneyCurrency currency);
    void pickArticle();
    void redraw();
    void redrawLines();
    QWidget* lineRow(const QuoteLine& line, QWidget* parent);
    void setError(const std::optional<QString>& text);

    VeltoStore& store;
    std::optional<Quote> existing;
    std::optional<QString> customerId;
    QuoteSource source;
    QuoteStatus status;
    MoneyCurrency currency;
    std::vector<QuoteLine> workingLines;

    QLineEdit* title = nullptr;
    QLineEdit* notes = nullptr;
    QComboBox* customers = nullptr;
    QButtonGroup* currencyGroup = nullptr;
    QLabel* rateNote = nullptr;
    QVBoxLayout* lineColumn = nullptr;
    QLabel* error = nullptr;
};

// Opens the quote editor over the screen and saves what it confirms; without any active article it only
// says "Primero crea artículos en Catálogo".
QCoro::Task<> editQuote(QWidget& screen, VeltoStore& store, std::optional<Quote> existing);

} // namespace velto
