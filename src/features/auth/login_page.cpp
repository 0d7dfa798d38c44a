/*
 * Signs a user in against the store, pulls changes from the cloud and offers the way back in after
 * a lost password. The page can show before the store is ready: login() and refreshAccesses() then
 * only note the request in `loginWaits` or `refreshWaits`, and takeWhatWaited() carries it out on
 * signInReady. showStoreState() copies the business name and the kind of recovery from the store
 * at the start, when the store changes and after a pull. A refused sign-in shows in the error
 * line, while an exception from it goes to the message bar.
 */
#include "features/auth/login_page.h"

#include "data/store/velto_store.h"
#include "features/auth/centred_column.h"
#include "features/auth/forgot_password_page.h"
#include "features/auth/labeled_field.h"
#include "features/auth/portal_reset_dialog.h"
#include "theme/material_icons.h"
#include "theme/velto_theme.h"
#include "widgets/button_spinner.h"
#include "widgets/failure_text.h"
#include "widgets/message_bar.h"
#include "widgets/page_navigator.h"
#include "widgets/velto_brand.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QTimer>
#include <utility>

namespace velto {

namespace {

const QColor background(0x05, 0x09, 0x14);
const QColor glowColor(0x16, 0x8B, 0xFF);
const QColor errorColor(0xFF, 0x6B, 0x6B);
constexpr int loginColumnWidth = 420;
const QString refusedText = QStringLiteral("Usuario o contraseña incorrectos");

bool isPlainEnter(const QKeyEvent& event) {
    // Enter on the number pad carries the keypad modifier, so that one is masked out; Shift+Enter
    // or Ctrl+Enter does not count.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

LoginPage::LoginPage(VeltoStore& store, QWidget* parent)
    : QWidget(parent)
    , store(store) {
    setObjectName(QStringLiteral("loginPage"));
    // The dark theme is fixed for this page, as paintEvent() fills a dark background of its own.
    VeltoTheme::dark().applyTo(*this);
    buildForm();
    connect(&store, &VeltoStore::changed, this, &LoginPage::showStoreState);
    connect(&store, &VeltoStore::signInReady, this, &LoginPage::takeWhatWaited);
    // Covers a store that was ready before the page connected to its signals.
    showStoreState();
}

void LoginPage::buildForm() {
    const VeltoTheme& theme = VeltoTheme::dark();
    const auto [area, column] = makeCentredColumn(*this, loginColumnWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    QWidget* form = column->parentWidget();

    column->addWidget(new VeltoLogo(88, loginColumnWidth, form), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    businessName = centredLabel(QStringLiteral("businessName"), form);
    businessName->setProperty("veltoRole", QStringLiteral("muted"));
    QFont nameFont = businessName->font();
    nameFont.setWeight(QFont::DemiBold);
    businessName->setFont(nameFont);
    column->addWidget(businessName);
    column->addSpacing(20);

    auto* title = centredLabel(QStringLiteral("loginTitle"), form);
    title->setText(QStringLiteral("Inicia sesión"));
    // The palette's text colour gives way to the application's style sheet, so the colour is set here.
    title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: 700;"));
    column->addWidget(title);
    column->addSpacing(20);

    auto* userField = new LabeledField(QStringLiteral("userName"), QStringLiteral("Usuario"),
                                       QStringLiteral("person"), form);
    userName = &userField->edit();
    userName->installEventFilter(this);
    column->addWidget(userField);
    column->addSpacing(12);

    auto* passwordField = new LabeledField(QStringLiteral("password"), QStringLiteral("Contraseña"),
                                           QStringLiteral("lock"), form);
    password = &passwordField->edit();
    passwordVisibility = password->addAction(QIcon(), QLineEdit::TrailingPosition);
    passwordVisibility->setObjectName(QStringLiteral("togglePasswordVisibility"));
    // The field's echo mode is the only record of whether the password is shown, so the toggle
    // reads it.
    connect(passwordVisibility, &QAction::triggered, this,
            [this] { setPasswordShown(password->echoMode() != QLineEdit::Normal); });
    setPasswordShown(false);
    column->addWidget(passwordField);

    error = new QLabel(form);
    error->setObjectName(QStringLiteral("loginError"));
    error->setWordWrap(true);
    error->setContentsMargins(0, 10, 0, 0);
    error->setStyleSheet(QStringLiteral("color: %1;").arg(errorColor.name()));
    error->hide();
    column->addWidget(error);
    column->addSpacing(18);

    signInButton =
        new QPushButton(materialIcon(QStringLiteral("login"), Qt::white), QStringLiteral("Entrar"), form);
    signInButton->setObjectName(QStringLiteral("signIn"));
    signInButton->setProperty("veltoRole", QStringLiteral("filled"));
    signInButton->setIconSize(QSize(20, 20));
    signInSpinner = new ButtonSpinner(*signInButton, 18, Qt::white);
    connect(signInButton, &QPushButton::clicked, this, &LoginPage::login);
    column->addWidget(signInButton);
    column->addSpacing(8);

    // Which way back in it is depends on the settings: until they are read, it waits.
    recoveryLink = new QPushButton(QStringLiteral("Olvidé mi contraseña"), form);
    recoveryLink->setEnabled(false);
    recoveryLink->setObjectName(QStringLiteral("recoveryLink"));
    recoveryLink->setProperty("veltoRole", QStringLiteral("text"));
    connect(recoveryLink, &QPushButton::clicked, this, &LoginPage::openRecovery);
    column->addWidget(recoveryLink, 0, Qt::AlignHCenter);

    refreshButton =
        new QPushButton(materialIcon(QStringLiteral("sync"), theme.colors.primary), QString(), form);
    refreshButton->setObjectName(QStringLiteral("refreshAccesses"));
    refreshButton->setProperty("veltoRole", QStringLiteral("text"));
    refreshButton->setIconSize(QSize(18, 18));
    refreshSpinner = new ButtonSpinner(*refreshButton, 16, theme.colors.primary);
    connect(refreshButton, &QPushButton::clicked, this, [this] { refreshAccesses(); });
    column->addWidget(refreshButton, 0, Qt::AlignHCenter);
    // Writes the idle text, so it has to follow the creation of the button and its spinner.
    setRefreshing(false);

    // Typing in either field takes the refusal away. Selecting the password after a refusal
    // changes no text, so the message stays until then.
    for (QLineEdit* field : {userName, password})
        connect(field, &QLineEdit::textChanged, this, [this] { setError(std::nullopt); });
    setFocusProxy(userName);
    userName->setFocus();
}

void LoginPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background);
    // Centred towards the upper left: -0.7 and -0.8 of the half-extents from the middle.
    const QPointF centre(width() * 0.15, height() * 0.1);
    // For a page of 1000 by 600 the centre is (150, 60), as 500 - 0.7 * 500 = 150 and 300 - 0.8 *
    // 300 = 60, and the radius is 1.2 * 600 = 720.
    QRadialGradient glow(centre, 1.2 * std::min(width(), height()));
    glow.setColorAt(0, withOpacity(glowColor, 0.22));
    // Ends in the background colour, so the glow has no visible rim.
    glow.setColorAt(1, background);
    painter.fillRect(rect(), glow);
}

void LoginPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore)
        return;
    shownBefore = true;
    userName->setFocus();
    // Waits for the event loop, so the show is finished before the pull begins; with `this` as
    // context the call is dropped if the page goes first.
    QTimer::singleShot(0, this, [this] { refreshAccesses(); });
}

void LoginPage::keyPressEvent(QKeyEvent* event) {
    // Enter gets here when the focused child leaves it unhandled, as a line edit does, so the
    // password field needs no connection of its own.
    if (isPlainEnter(*event)) {
        login();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool LoginPage::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the user name goes on to the password instead of signing in.
    if (watched == userName && event->type() == QEvent::KeyPress &&
        isPlainEnter(*static_cast<QKeyEvent*>(event))) {
        password->setFocus();
        // Consumed, or the key would go on up to keyPressEvent() and sign in.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LoginPage::login() {
    // Shown while the database still opens: the sign-in goes on once it can check the user.
    if (!store.readyForSignIn()) {
        // takeWhatWaited() calls login() again, which reads the fields afresh, so what is typed
        // meanwhile counts.
        loginWaits = true;
        signInButton->setEnabled(false);
        signInSpinner->start();
        return;
    }
    try {
        // On success the store notifies and the shell puts the next screen in place of this one.
        if (store.unlockWithCredentials(userName->text(), password->text()))
            return;
    } catch (const std::exception& failure) {
        // A check that failed to run is not a refusal, so the error line and the focus are left
        // alone.
        showMessage(this, failureText(failure));
        return;
    }
    setError(refusedText);
    QTimer::singleShot(0, this, [this] {
        password->setFocus();
        // The next key typed replaces the refused password.
        password->selectAll();
    });
}

QCoro::Task<> LoginPage::refreshAccesses() {
    if (!store.readyForSignIn()) {
        // A flag rather than a count: several requests before the store is ready end in one pull.
        refreshWaits = true;
        co_return;
    }
    // One pull at a time, and none for a page that is not on screen.
    if (refreshing || !isVisible())
        co_return;
    setRefreshing(true);
    // A sign-in can replace the page while the pull runs, so its members are left alone until this
    // is checked.
    const QPointer<LoginPage> self(this);
    VeltoStore& pulling = store;
    try {
        co_await pulling.pullCloudChanges();
    } catch (...) {
        // Unreachable cloud or a refused pull: the users stay as they are and the button comes back.
    }
    if (!self)
        co_return;
    setRefreshing(false);
    // The pull may have brought another business name or directory flag.
    showStoreState();
}

void LoginPage::openRecovery() {
    if (directoryInCloud) {
        auto* dialog = new PortalResetDialog(this);
        // open() returns at once, so the dialog has to delete itself when it closes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    } else {
        openForgotPassword();
    }
}

void LoginPage::openForgotPassword() {
    // Outside a navigator there is nowhere to push the page, and the link does nothing.
    PageNavigator* navigator = PageNavigator::of(this);
    if (navigator == nullptr)
        return;
    auto* page = new ForgotPasswordPage(store, navigator);
    const QPointer<PushedPage> pushed = navigator->push(page, QStringLiteral("Recuperar contraseña"));
    connect(page, &ForgotPasswordPage::passwordChanged, pushed, &PushedPage::dismiss);
    // Back on this screen the user types a name again, whatever had the focus before.
    connect(pushed, &PushedPage::dismissed, this, [this] { userName->setFocus(); });
}

void LoginPage::takeWhatWaited() {
    showStoreState();
    // exchange() clears the flag before the call, so a waiting request runs once. The pull starts
    // first, and login() goes on as soon as the pull suspends, not when it has finished.
    if (std::exchange(refreshWaits, false))
        refreshAccesses();
    if (std::exchange(loginWaits, false)) {
        // Undone before login(), which can come back with a refusal and must leave a usable
        // button.
        signInSpinner->stop();
        signInButton->setEnabled(true);
        login();
    }
}

void LoginPage::showStoreState() {
    // Until the store is ready the recovery link stays disabled and the settings are not read.
    if (!store.readyForSignIn())
        return;
    businessName->setText(store.settings().businessName);
    try {
        directoryInCloud = store.hasCloudPosDirectoryFlag();
    } catch (const std::exception& failure) {
        // If the flag cannot be read, the link falls back to the forgotten-password page.
        directoryInCloud = false;
        showMessage(this, failureText(failure));
    }
    recoveryLink->setText(directoryInCloud ? QStringLiteral("Restablecer acceso")
                                           : QStringLiteral("Olvidé mi contraseña"));
    recoveryLink->setEnabled(true);
}

void LoginPage::setError(const std::optional<QString>& text) {
    error->setText(text.value_or(QString()));
    error->setVisible(text.has_value());
}

void LoginPage::setPasswordShown(bool shown) {
    password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    const QColor iconColor = VeltoTheme::dark().colors.onSurfaceVariant;
    // The icon shows what a click will do, not the present state: the crossed-out eye while the
    // password is readable.
    passwordVisibility->setIcon(
        materialIcon(shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility"), iconColor));
    passwordVisibility->setToolTip(shown ? QStringLiteral("Ocultar contraseña")
                                         : QStringLiteral("Mostrar contraseña"));
}

void LoginPage::setRefreshing(bool on) {
    refreshing = on;
    refreshButton->setEnabled(!on);
    refreshButton->setText(on ? QStringLiteral("Actualizando accesos…")
                              : QStringLiteral("Actualizar accesos"));
    if (on)
        refreshSpinner->start();
    else
        refreshSpinner->stop();
}

} // namespace velto
