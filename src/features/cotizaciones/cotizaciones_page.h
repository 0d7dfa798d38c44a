#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace velto {

class FloatingButton;
class Quote;
class VeltoStore;

// The business's quotes, newest first, those still to be charged apart from the closed ones; each card
// opens the quote editor, sends the quote, reopens a closed one or takes a pending one to the till. The
// page holds nothing of its own: it redraws from the store on every change.
class CotizacionesPage : public QWidget {
    Q_OBJECT

public:
    explicit CotizacionesPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    void refresh();
    void showEmpty();
    void showQuotes();
    void addHeading(const QString& text);
    void addCard(const Quote& quote);
    void edit(std::optional<Quote> existing);
    QCoro::Task<> charge(Quote quote);

    VeltoStore& store;
    QWidget* list = nullptr;
    QVBoxLayout* column = nullptr;
    FloatingButton* addButton = nullptr;
};

} // namespace velto
