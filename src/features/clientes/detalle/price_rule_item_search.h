#pragma once

#include <QLineEdit>
#include <optional>

class QCompleter;
class QStandardItemModel;

namespace velto {

class VeltoStore;

// "Buscar producto": offers, as the user types, the matching active articles as "SKU · name". Choosing
// one picks it and leaves its text in the field; the pick stays until another is chosen or it is
// forgotten.
class PriceRuleItemSearch : public QLineEdit {
    Q_OBJECT

public:
    explicit PriceRuleItemSearch(const VeltoStore& store, QWidget* parent = nullptr);

    const std::optional<QString>& pickedItemId() const { return picked; }
    void forgetPick() { picked.reset(); }
    QCompleter* suggestions() const { return completer; }

private:
    void refill(const QString& text);

    const VeltoStore& store;
    QStandardItemModel* model;
    QCompleter* completer;
    std::optional<QString> picked;
};

} // namespace velto
