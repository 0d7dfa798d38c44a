#pragma once

#include "domain/models/cash/cash_cut.h"

#include <QFrame>
#include <QStringList>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto {

// One saved cut in the list: type, cashier and tickets; when and what was counted; whether it balanced.
class PastCutRow : public QFrame {
    Q_OBJECT

public:
    PastCutRow(const CashCut& cut, QWidget* parent = nullptr);

    const QString& cutId() const { return id; }
    void setSelected(bool selected);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString id;
    bool selected = false;
};

// "Anteriores": the newest saved cuts, absent while there is none.
class PastCutList : public QWidget {
    Q_OBJECT

public:
    static constexpr int shownCount = 12;

    explicit PastCutList(QWidget* parent = nullptr);

    // `cuts` newest first; rows are made again only when the cuts listed changed.
    void show(const std::vector<CashCut>& cuts, const std::optional<QString>& selectedId);

signals:
    void cutChosen(const CashCut& cut);

private:
    QVBoxLayout* rows;
    QStringList shownIds;
    std::vector<PastCutRow*> shownRows;
};

} // namespace velto
