#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velto {

class TipoCambioRateCard;
class VeltoStore;

// "Tipo de cambio": the business's own dollar rate, which an administrator changes by hand, and the
// official DOF rate, which anyone who sees the screen can fetch again.
class TipoCambioPage : public QWidget {
    Q_OBJECT

public:
    explicit TipoCambioPage(VeltoStore& store, QWidget* parent = nullptr);

private:
    QWidget* buildColumn();
    void refresh();
    QCoro::Task<> refreshDof();
    QCoro::Task<> changeInternalRate();
    void setLoading(bool on);
    void setError(const std::optional<QString>& text);

    VeltoStore& store;
    TipoCambioRateCard* internalCard = nullptr;
    QPushButton* changeButton = nullptr;
    TipoCambioRateCard* dofCard = nullptr;
    QLabel* dofTitle = nullptr;
    QLabel* error = nullptr;
    QProgressBar* progress = nullptr;
    QPushButton* refreshButton = nullptr;
    bool loading = false;
};

} // namespace velto
