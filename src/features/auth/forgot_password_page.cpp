/*
 * Asks for a recovery code by e-mail and then trades the code for a new password, on one page with
 * two steps. `codeSent` says which step is on and `busy` whether a store call is running;
 * showStep() derives the step's texts, visibility and enabled state from these two, so a change of
 * either has to be followed by it. submit() sends the button and Enter to request() or reset(),
 * which check the input, go busy, await the store and then show the error or move on.
 */
#include "features/auth/forgot_password_page.h"

#include "data/store/velto_store.h"
#include "features/auth/centred_column.h"
#include "features/auth/labeled_field.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/button_spinner.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"

#include <QPointer>
#include <QRegularExpression>

namespace velto {

namespace {

constexpr int forgotColumnWidth = 460;
// Sets the field's limit, its counter and the pattern in resetInputProblem(). The Spanish texts
// spell the 6 out, as they do the 8 below, and must change along with it.
constexpr int codeLength = 6;
constexpr int shortestNewPassword = 8;

// The text of what the store call raised; none when it succeeded.
QCoro::Task<std::optional<QString>> failureOf(QCoro::Task<> call) {
    try {
        // A task rethrows its exception where it is awaited, so the callers get a text to test
        // instead of wrapping each wait in a try.
        co_await call;
    } catch (const std::exception& failure) {
        co_return failureText(failure);
    }
    co_return std::nullopt;
}

} // namespace

ForgotPasswordPage::ForgotPasswordPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("forgotPasswordPage"));
    // The widgets must exist before showStep() sets them.
    buildForm();
    showStep();
}

void ForgotPasswordPage::buildForm() {
    const VeltoTheme& theme = VeltoTheme::of(parentWidget());
    const auto [area, column] = makeCentredColumn(*this, forgotColumnWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    QWidget* form = column->parentWidget();

    auto* envelope = new QLabel(form);
    envelope->setObjectName(QStringLiteral("recoveryIcon"));
    envelope->setPixmap(materialIcon(QStringLiteral("mark_email_read"), theme.colors.primary).pixmap(58, 58));
    column->addWidget(envelope, 0, Qt::AlignHCenter);
    column->addSpacing(12);

    title = centredLabel(QStringLiteral("recoveryTitle"), form);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    titleFont.setWeight(QFont::ExtraBold);
    title->setFont(titleFont);
    column->addWidget(title);
    column->addSpacing(8);
    explanation = centredLabel(QStringLiteral("recoveryExplanation"), form);
    explanation->setProperty("veltoRole", QStringLiteral("muted"));
    column->addWidget(explanation);
    column->addSpacing(20);

    auto* emailField =
        new LabeledField(QStringLiteral("ownerEmail"), QStringLiteral("Correo del propietario"),
                         QStringLiteral("email"), form);
    email = &emailField->edit();
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText);
    connect(email, &QLineEdit::returnPressed, this, &ForgotPasswordPage::submit);
    column->addWidget(emailField);

    // Groups the second step's fields so that showStep() can show or hide them at once.
    codeStep = new QWidget(form);
    auto* codeLayout = new QVBoxLayout(codeStep);
    codeLayout->setContentsMargins(0, 12, 0, 0);
    codeLayout->setSpacing(0);
    auto* codeField = new LabeledField(QStringLiteral("recoveryCode"),
                                       QStringLiteral("Código de recuperación"), QString(), codeStep);
    code = &codeField->edit();
    // Only a hint to input methods such as on-screen keyboards; other characters can still be
    // typed, so resetInputProblem() checks for digits.
    code->setInputMethodHints(Qt::ImhDigitsOnly);
    codeField->showCounter(codeLength);
    codeLayout->addWidget(codeField);
    codeLayout->addSpacing(12);
    auto* passwordField = new LabeledField(QStringLiteral("newPassword"), QStringLiteral("Nueva contraseña"),
                                           QString(), codeStep);
    newPassword = &passwordField->edit();
    newPassword->setEchoMode(QLineEdit::Password);
    passwordField->setNote(QStringLiteral("Mínimo 8 caracteres"));
    codeLayout->addWidget(passwordField);
    codeLayout->addSpacing(12);
    auto* confirmationField = new LabeledField(QStringLiteral("confirmPassword"),
                                               QStringLiteral("Confirmar contraseña"), QString(), codeStep);
    confirmation = &confirmationField->edit();
    confirmation->setEchoMode(QLineEdit::Password);
    codeLayout->addWidget(confirmationField);
    // Enter walks from the code through both passwords and submits from the last one.
    connect(code, &QLineEdit::returnPressed, newPassword, qOverload<>(&QWidget::setFocus));
    connect(newPassword, &QLineEdit::returnPressed, confirmation, qOverload<>(&QWidget::setFocus));
    connect(confirmation, &QLineEdit::returnPressed, this, &ForgotPasswordPage::submit);
    column->addWidget(codeStep);

    error = centredLabel(QStringLiteral("recoveryError"), form);
    error->setProperty("veltoRole", QStringLiteral("error"));
    error->setContentsMargins(0, 10, 0, 0);
    error->hide();
    column->addWidget(error);
    column->addSpacing(18);

    mainButton = new QPushButton(form);
    mainButton->setObjectName(QStringLiteral("recoveryMain"));
    mainButton->setProperty("veltoRole", QStringLiteral("filled"));
    mainSpinner = new ButtonSpinner(*mainButton, 22, Qt::white);
    connect(mainButton, &QPushButton::clicked, this, &ForgotPasswordPage::submit);
    column->addWidget(mainButton);
    column->addSpacing(8);

    anotherAddress = new QPushButton(QStringLiteral("Usar otro correo o reenviar"), form);
    anotherAddress->setObjectName(QStringLiteral("recoveryRestart"));
    anotherAddress->setProperty("veltoRole", QStringLiteral("text"));
    connect(anotherAddress, &QPushButton::clicked, this, &ForgotPasswordPage::useAnotherAddress);
    column->addWidget(anotherAddress, 0, Qt::AlignHCenter);

    // Focus given to the page lands in the current step's field. setCodeSent() moves the proxy,
    // and setBusy() relies on one being set.
    setFocusProxy(email);
}

void ForgotPasswordPage::submit() {
    // The returned task is dropped, as a QCoro task starts at once and runs on without its handle.
    if (codeSent)
        reset();
    else
        request();
}

QCoro::Task<> ForgotPasswordPage::request() {
    // The disabled button does not stop Enter in a field, so a second call is turned away here.
    if (busy)
        co_return;
    if (!email->text().contains(u'@')) {
        setError(QStringLiteral("Escribe el correo del propietario"));
        co_return;
    }
    setBusy(true);
    setError(std::nullopt);
    // The page can be closed during the wait; no member may be touched before this is checked.
    const QPointer<ForgotPasswordPage> self(this);
    const std::optional<QString> failure =
        co_await failureOf(store.requestAdminPasswordRecovery(email->text()));
    if (!self)
        co_return;
    // The step changes while still busy, so that setBusy(false) finds the focus proxy already on
    // the code field. After a failure the proxy is still the e-mail field, which setBusy() enables
    // again and focuses.
    if (failure)
        setError(*failure);
    else
        setCodeSent(true);
    setBusy(false);
}

QCoro::Task<> ForgotPasswordPage::reset() {
    if (busy)
        co_return;
    if (const std::optional<QString> problem = resetInputProblem()) {
        setError(*problem);
        co_return;
    }
    setBusy(true);
    setError(std::nullopt);
    const QPointer<ForgotPasswordPage> self(this);
    // The e-mail field is disabled while the code step is on, so this is the address the code was
    // requested for.
    const std::optional<QString> failure =
        co_await failureOf(store.recoverAdminPassword(code->text(), email->text(), newPassword->text()));
    if (!self)
        co_return;
    setBusy(false);
    if (failure) {
        setError(*failure);
        co_return;
    }
    // Posted before the signal, since LoginPage dismisses this page on it.
    showMessage(this, QStringLiteral("Contraseña actualizada"));
    emit passwordChanged();
}

std::optional<QString> ForgotPasswordPage::resetInputProblem() const {
    // The pattern becomes ^[0-9]{6}$. With the field held to 6 characters, six digits after
    // trimming mean there were no spaces, so reset() can send the text as it stands.
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{%1}$").arg(codeLength));
    if (!sixDigits.match(code->text().trimmed()).hasMatch())
        return QStringLiteral("El código debe tener 6 dígitos");
    // Seven characters fail and eight pass; the password is counted untrimmed.
    if (newPassword->text().size() < shortestNewPassword)
        return QStringLiteral("La contraseña debe tener al menos 8 caracteres");
    if (confirmation->text() != newPassword->text())
        return QStringLiteral("Las contraseñas no coinciden");
    return std::nullopt;
}

void ForgotPasswordPage::useAnotherAddress() {
    code->clear();
    setError(std::nullopt);
    // The address stays in its field, enabled again, to be changed or sent again as it is.
    setCodeSent(false);
}

void ForgotPasswordPage::setCodeSent(bool sent) {
    codeSent = sent;
    // Runs before setFocus(), because a disabled e-mail field would refuse the focus.
    showStep();
    QLineEdit* stepField = sent ? code : email;
    setFocusProxy(stepField);
    stepField->setFocus();
}

void ForgotPasswordPage::setBusy(bool on) {
    busy = on;
    showStep();
    if (!on)
        focusProxy()->setFocus();
}

void ForgotPasswordPage::setError(const std::optional<QString>& text) {
    error->setText(text.value_or(QString()));
    error->setVisible(text.has_value());
}

void ForgotPasswordPage::showStep() {
    title->setText(codeSent ? QStringLiteral("Revisa tu correo")
                            : QStringLiteral("Recupera al administrador"));
    explanation->setText(
        codeSent ? QStringLiteral("Captura el código de 6 dígitos. Vence en 15 minutos.")
                 : QStringLiteral("Usa el correo del propietario con el que registraste el negocio."));
    email->setEnabled(!codeSent && !busy);
    codeStep->setVisible(codeSent);
    anotherAddress->setVisible(codeSent);
    anotherAddress->setEnabled(!busy);
    mainButton->setEnabled(!busy);
    // The text gives way to the spinner while busy.
    mainButton->setText(busy       ? QString()
                        : codeSent ? QStringLiteral("Cambiar contraseña")
                                   : QStringLiteral("Enviar código"));
    if (busy)
        mainSpinner->start();
    else
        mainSpinner->stop();
}

} // namespace velto
