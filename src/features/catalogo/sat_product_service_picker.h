#pragma once

#include "data/cloud/sat_product_service_catalog.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QStackedWidget;

namespace velto {

class VeltoStore;

// Finds a key of the tax authority's product and service catalogue as the user types: a search runs
// once typing pauses, and only the answer to the latest search is ever shown.
class SatProductServicePicker : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds typingPause{280};

    // Starts the first search, for `initialQuery`, at once.
    SatProductServicePicker(VeltoStore& store, const QString& initialQuery, QWidget* parent = nullptr);

    QLineEdit& queryField() const { return *query; }

signals:
    void picked(const velto::cloud::SatProductServiceKey& key);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QCoro::Task<> search(QString text);
    void showKeys(const std::vector<cloud::SatProductServiceKey>& found);
    void showText(const QString& text);

    VeltoStore& store;
    QLineEdit* query;
    QStackedWidget* outcome;
    QProgressBar* progress;
    QLabel* message;
    QListWidget* list;
    QTimer pause;
    std::vector<cloud::SatProductServiceKey> keys;
    quint64 latestSearch = 0;
};

// Shows the picker as a sheet over `over` and completes with the key the user tapped, or with none
// when the sheet is dismissed.
QCoro::Task<std::optional<cloud::SatProductServiceKey>>
pickSatProductService(QWidget& over, VeltoStore& store, QString initialQuery = {});

} // namespace velto
