#pragma once

#include <QFrame>

class QLabel;

namespace velto {

// A price list in the lists pane: its name over its count of prices per currency, tinted while it is
// the list shown. A click, Enter or Space chooses it.
class ListasPreciosListRow : public QFrame {
    Q_OBJECT

public:
    ListasPreciosListRow(const QString& listId, QWidget* parent = nullptr);

    void showTexts(const QString& name, const QString& counts);
    void setChosen(bool chosen);
    bool isChosen() const { return chosen; }
    QString title() const;
    QString subtitle() const;

signals:
    void picked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* name;
    QLabel* counts;
    bool chosen = false;
};

} // namespace velto
