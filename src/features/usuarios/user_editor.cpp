/*
 * Shows a form for a new or an existing user and turns the typed values into an AppUser. Whether
 * `edited` holds a user decides the title, the starting values and whether the password may stay
 * empty. Closing passes through done(), which asks refusal() and keeps the dialog open while a
 * value fails. The caller awaits the dialog, tests saved() and then takes userToSave(), which
 * reads the widgets, so the editor must still exist at that point.
 */
#include "features/usuarios/user_editor.h"

#include "core/ids.h"
#include "features/usuarios/user_role_labels.h"
#include "widgets/toggle_switch.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int bodyWidth = 400;
// The minimum is also written out in the password caption and in the message of refusal(); change
// all three together.
constexpr int shortestUserPassword = 8;

QLabel* editorCaption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setProperty("veltoRole", QStringLiteral("muted"));
    return label;
}

QLineEdit* textField(const QString& objectName, const QString& text, QWidget* parent) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(objectName);
    return field;
}

} // namespace

// Creates the body here and delegates, because the base class and buildBody() both need the same
// widget.
UserEditor::UserEditor(QWidget* parent, std::optional<AppUser> existing)
    : UserEditor(parent, std::move(existing), new QWidget) {}

// The title is chosen before `existing` is moved into `edited`, as the base is initialised first.
// After the move only `edited` may be used, and buildBody() depends on it being set.
UserEditor::UserEditor(QWidget* parent, std::optional<AppUser> existing, QWidget* body)
    : ResponsiveDialog(parent, existing ? QStringLiteral("Usuario") : QStringLiteral("Nuevo usuario"), body)
    , edited(std::move(existing)) {
    setObjectName(QStringLiteral("userEditor"));
    buildBody(*body);
    addAction(QStringLiteral("Cerrar"), closeAnswer);
    addAction(QStringLiteral("Guardar"), saveAnswer, true);
}

void UserEditor::buildBody(QWidget& body) {
    body.setMinimumWidth(bodyWidth);
    name = textField(QStringLiteral("userEditorName"), edited ? edited->name : QString(), &body);
    username = textField(QStringLiteral("userEditorUsername"), edited ? edited->username : QString(), &body);
    username->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    auto* usernameNote =
        editorCaption(QStringLiteral("Sin espacios; puedes usar letras, números, . _ -"), &body);
    // Starts empty even when editing, so the stored credential is not shown and an untouched field
    // means it is kept.
    password = textField(QStringLiteral("userEditorPassword"), QString(), &body);
    password->setEchoMode(QLineEdit::Password);

    role = new QComboBox(&body);
    role->setObjectName(QStringLiteral("userEditorRole"));
    // Each entry carries the enum value as its data, so reading the choice back does not depend on
    // the label or the position.
    for (const UserRole each : editorRoleOrder)
        role->addItem(userRoleLabel(each), static_cast<int>(each));
    // A new user starts as cashier. Every role a user can have must be in editorRoleOrder: for a
    // missing one findData() gives -1, nothing is selected, and userToSave() would read the role
    // as 0.
    role->setCurrentIndex(role->findData(static_cast<int>(edited ? edited->role : UserRole::cashier)));

    active = new ToggleSwitch(&body);
    active->setObjectName(QStringLiteral("userEditorActive"));
    active->setAccessibleName(QStringLiteral("Activo"));
    active->setChecked(edited ? edited->active : true);
    auto* activeRow = new QHBoxLayout;
    activeRow->addWidget(new QLabel(QStringLiteral("Activo"), &body), 1);
    activeRow->addWidget(active);

    error = new QLabel(&body);
    error->setObjectName(QStringLiteral("userEditorError"));
    error->setProperty("veltoRole", QStringLiteral("error"));
    error->setWordWrap(true);
    error->setAlignment(Qt::AlignLeft);
    // Hidden until a save is refused, so it takes no room in the form.
    error->hide();

    auto* column = new QVBoxLayout(&body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(editorCaption(QStringLiteral("Nombre"), &body));
    column->addWidget(name);
    column->addSpacing(6);
    column->addWidget(editorCaption(QStringLiteral("Usuario para iniciar sesión"), &body));
    column->addWidget(username);
    column->addWidget(usernameNote);
    column->addSpacing(6);
    column->addWidget(editorCaption(edited ? QStringLiteral("Nueva contraseña (vacío para conservar)")
                                           : QStringLiteral("Contraseña (mínimo 8 caracteres)"),
                                    &body));
    column->addWidget(password);
    column->addSpacing(6);
    column->addWidget(editorCaption(QStringLiteral("Rol"), &body));
    column->addWidget(role);
    column->addSpacing(6);
    column->addLayout(activeRow);
    column->addWidget(error);

    // textEdited fires for the user's typing and not for setText(), so an old error goes away as
    // soon as one of the three fields is corrected.
    for (QLineEdit* field : {name, username, password})
        connect(field, &QLineEdit::textEdited, this, [this] { setError(std::nullopt); });
    name->setFocus();
}

// Holds back only an accepted close with the save answer. Returning without the base call is what
// keeps the dialog open with the typed values; closing in any other way skips the checks.
void UserEditor::done(int result) {
    if (result == Accepted && answer() == saveAnswer) {
        if (const std::optional<QString> refused = refusal()) {
            setError(refused);
            return;
        }
    }
    ResponsiveDialog::done(result);
}

// Stops at the first failure, so one message shows at a time. Name and username are trimmed as in
// userToSave(), so a value of spaces alone counts as empty.
std::optional<QString> UserEditor::refusal() const {
    if (name->text().trimmed().isEmpty())
        return QStringLiteral("Escribe el nombre");
    if (username->text().trimmed().isEmpty())
        return QStringLiteral("Escribe el usuario");
    // The password is not trimmed: spaces count as characters and are saved as typed.
    if (password->text().isEmpty() && !edited)
        return QStringLiteral("Escribe una contraseña");
    // Reached with an empty password only when editing, where it is allowed. Seven characters are
    // refused and eight pass.
    if (!password->text().isEmpty() && password->text().size() < shortestUserPassword)
        return QStringLiteral("La contraseña debe tener al menos 8 caracteres");
    return std::nullopt;
}

// No value hides the label; a value shows it. Text and visibility change together here.
void UserEditor::setError(const std::optional<QString>& text) {
    error->setText(text.value_or(QString()));
    error->setVisible(text.has_value());
}

AppUser UserEditor::userToSave() const {
    // Starting from the edited user keeps its id and the fields the form does not offer. A new
    // user gets a fresh id on each call, so call this once per save and keep the result.
    AppUser user = edited.value_or(AppUser(newUuid(), QString(), QString(), UserRole::cashier, false));
    user.name = name->text().trimmed();
    user.username = username->text().trimmed();
    // An empty credential keeps the stored one.
    user.pin = password->text();
    user.role = static_cast<UserRole>(role->currentData().toInt());
    user.active = active->isChecked();
    return user;
}

} // namespace velto
