#pragma once

#include "domain/models/cash/cash_move.h"

#include <QStringList>
#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace velto {

// "Movimientos del turno": one row per cash move of the live cut, each with its delete button.
class CashMoveList : public QWidget {
    Q_OBJECT

public:
    explicit CashMoveList(QWidget* parent = nullptr);

    // Rows are made again only when the moves changed; hidden when there are none.
    void show(const std::vector<CashMove>& moves);

signals:
    void deleteRequested(const QString& moveId);

private:
    QWidget* moveRow(const CashMove& move);

    QVBoxLayout* rows;
    QStringList shownIds;
};

} // namespace velto
