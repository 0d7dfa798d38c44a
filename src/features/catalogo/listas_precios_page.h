#pragma once

#include <QWidget>
#include <optional>

class QBoxLayout;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace velto {

class ListasPreciosDetail;
class VeltoStore;

// "Listas de precios": the administrator creates price lists and keeps, per list, one price per item
// in pesos and another in dollars. The lists stand beside the prices of the one chosen from 900 px of
// width and above them below that.
class ListasPreciosPage : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideBySideFrom = 900;

    explicit ListasPreciosPage(VeltoStore& store, QWidget* parent = nullptr);

    const std::optional<QString>& selectedListId() const { return selectedId; }
    ListasPreciosDetail* detail() const { return detailPane; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildListsPane();
    void refresh();
    void rebuildListRows();
    void arrange();
    void createList();
    void selectList(const QString& listId);

    VeltoStore& store;
    std::optional<QString> selectedId;
    QBoxLayout* body = nullptr;
    QScrollArea* listsPane = nullptr;
    QFrame* divider = nullptr;
    QStackedWidget* detailStack = nullptr;
    QLabel* noList = nullptr;
    ListasPreciosDetail* detailPane = nullptr;
    QLineEdit* newListName = nullptr;
    QPushButton* createButton = nullptr;
    QVBoxLayout* listRows = nullptr;
};

} // namespace velto
