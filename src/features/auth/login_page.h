#pragma once

#include <QCoro/QCoroTask>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <optional>

namespace velto {

class ButtonSpinner;
class VeltoStore;

// What the window shows while nobody is signed in: user name and password, the way back in when
// they are lost, and a refresh of the users the cloud holds. Always drawn dark.
class LoginPage : public QWidget {
    Q_OBJECT

public:
    explicit LoginPage(VeltoStore& store, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void login();
    QCoro::Task<> refreshAccesses();
    void openRecovery();
    void openForgotPassword();
    void showStoreState();
    // What was asked before the store could sign in, done once it can.
    void takeWhatWaited();
    void setError(const std::optional<QString>& error);
    void setPasswordShown(bool shown);
    void setRefreshing(bool on);

    VeltoStore& store;
    QLabel* businessName;
    QLineEdit* userName;
    QLineEdit* password;
    QAction* passwordVisibility;
    QLabel* error;
    QPushButton* signInButton;
    ButtonSpinner* signInSpinner;
    QPushButton* recoveryLink;
    QPushButton* refreshButton;
    ButtonSpinner* refreshSpinner;
    bool directoryInCloud = false;
    bool refreshing = false;
    bool shownBefore = false;
    bool loginWaits = false;
    bool refreshWaits = false;
};

} // namespace velto
