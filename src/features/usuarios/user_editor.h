#pragma once

#include "domain/models/users/app_user.h"
#include "widgets/responsive_dialog.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace velto {

class ToggleSwitch;

// The dialog that creates a user or edits one. "Guardar" closes it only once the typed values pass
// the editor's own checks; the store's rules come after, on saving.
class UserEditor : public ResponsiveDialog {
    Q_OBJECT

public:
    enum Answer { closeAnswer, saveAnswer };

    // Without `existing` it creates a user.
    UserEditor(QWidget* parent, std::optional<AppUser> existing);

    // Whether it was closed with "Guardar".
    bool saved() const { return result() == Accepted && answer() == saveAnswer; }
    // The user to hand to the store: the edited one with the typed values, the credential in `pin`.
    AppUser userToSave() const;

protected:
    void done(int result) override;

private:
    UserEditor(QWidget* parent, std::optional<AppUser> existing, QWidget* body);
    void buildBody(QWidget& body);
    // The first check the typed values fail, in the order the user reads the form.
    std::optional<QString> refusal() const;
    void setError(const std::optional<QString>& text);

    std::optional<AppUser> edited;
    QLineEdit* name = nullptr;
    QLineEdit* username = nullptr;
    QLineEdit* password = nullptr;
    QComboBox* role = nullptr;
    ToggleSwitch* active = nullptr;
    QLabel* error = nullptr;
};

} // namespace velto
