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

// Gives the owner's administrator a new password in two steps: the owner's e-mail receives a code,
// then the code and the new password go to the cloud.
class ForgotPasswordPage : public QWidget {
    Q_OBJECT

public:
    explicit ForgotPasswordPage(VeltoStore& store, QWidget* parent = nullptr);

signals:
    // The password was changed and "Contraseña actualizada" posted; whoever pushed the page closes it.
    void passwordChanged();

private:
    void buildForm();
    void submit();
    QCoro::Task<> request();
    QCoro::Task<> reset();
    void useAnotherAddress();
    std::optional<QString> resetInputProblem() const;
    void setCodeSent(bool sent);
    void setBusy(bool on);
    void setError(const std::optional<QString>& text);
    void showStep();

    VeltoStore& store;
    QLabel* title;
    QLabel* explanation;
    QLineEdit* email;
    QWidget* codeStep;
    QLineEdit* code;
    QLineEdit* newPassword;
    QLineEdit* confirmation;
    QLabel* error;
    QPushButton* mainButton;
    ButtonSpinner* mainSpinner;
    QPushButton* anotherAddress;
    bool codeSent = false;
    bool busy = false;
};

} // namespace velto
