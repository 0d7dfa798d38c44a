#pragma once

#include <QLineEdit>
#include <QString>
#include <optional>

class QCompleter;
class QStandardItemModel;

namespace velto {

class VeltoStore;

// "Buscar artículo para agregar": a search field whose popup offers the matching items as
// "SKU · name", refilled at every keystroke. Picking one keeps it until the field is cleared; typing
// afterwards does not drop it.
class ListasPreciosItemSearch : public QLineEdit {
    Q_OBJECT

public:
    explicit ListasPreciosItemSearch(const VeltoStore& store, QWidget* parent = nullptr);

    const std::optional<QString>& pickedItemId() const { return picked; }
    // Empties the field and drops the pick.
    void reset();
    QCompleter* suggestions() const { return completer; }

private:
    void refill(const QString& text);
    void pickShown(const QString& text);

    const VeltoStore& store;
    QStandardItemModel* model;
    QCompleter* completer;
    std::optional<QString> picked;
};

} // namespace velto
