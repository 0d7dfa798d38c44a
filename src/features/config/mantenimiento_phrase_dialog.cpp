/*
 * Builds and runs the modal question for a permanent action, as a coroutine that resumes when the
 * dialog closes. The texts, the optional list of names and the phrase come from one
 * TypedConfirmation and are stacked in a column that becomes the dialog's body. Two connections on
 * the same field cooperate: one rewrites typed letters as capitals, the other compares the result
 * with the phrase and switches the confirming button.
 */
#include "features/config/mantenimiento_phrase_dialog.h"

#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace velto {

namespace {

// Letters the user types or pastes become capitals; a text set by the program stays as it is.
void capitaliseEdits(QLineEdit* field) {
    // textEdited fires for the user's input and not for setText(), so the rewrite below does not
    // call this handler again.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString capitals = text.toUpper();
        if (capitals == text)
            return;
        // setText() moves the cursor to the end, which would break typing in the middle of the
        // text, so the position is kept and put back.
        const int cursor = field->cursorPosition();
        field->setText(capitals);
        field->setCursorPosition(cursor);
    });
}

// Every name stays readable: a long list scrolls within a few rows rather than growing the dialog.
QListWidget* listOfNames(const QStringList& names, QWidget* parent) {
    constexpr int shownRows = 6;
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("typedConfirmationList"));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSpacing(2);
    list->addItems(names);
    const int rows = std::min(shownRows, int(names.size()));
    // Row 0 stands for every row's height, so the list must hold at least one name; the caller
    // skips an empty list. With 3 names the box is three rows high, with 20 it stays at six and
    // scrolls.
    const int rowHeight = list->sizeHintForRow(0) + 2 * list->spacing();
    list->setFixedHeight(rowHeight * rows + 2 * list->frameWidth());
    return list;
}

} // namespace

QCoro::Task<bool> confirmByTyping(QWidget& context, TypedConfirmation confirmation) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const QString& line : confirmation.lines) {
        auto* paragraph = new QLabel(line, body);
        paragraph->setWordWrap(true);
        column->addWidget(paragraph);
    }
    if (!confirmation.listed.isEmpty()) {
        constexpr int listingDialogWidth = 440;
        column->addWidget(listOfNames(confirmation.listed, body));
        // Room for a long article name on one line.
        reserveDialogWidth(*column, listingDialogWidth);
    }
    auto* reminder = new QLabel(QStringLiteral("Escribe %1 para continuar.").arg(confirmation.phrase), body);
    reminder->setObjectName(QStringLiteral("typedPhraseReminder"));
    reminder->setProperty("veltoRole", QStringLiteral("muted"));
    reminder->setStyleSheet(QStringLiteral("font-size: 12px;"));
    reminder->setWordWrap(true);
    column->addWidget(reminder);
    auto* field = new QLineEdit(body);
    field->setObjectName(QStringLiteral("typedPhrase"));
    field->setPlaceholderText(QStringLiteral("Confirmación"));
    field->setAccessibleName(QStringLiteral("Confirmación"));
    capitaliseEdits(field);
    column->addWidget(field);

    // The dialog may be destroyed with `context` while the coroutine waits; the QPointer then
    // reads null and deleteLater() is skipped.
    const QPointer<ResponsiveDialog> dialog = new ResponsiveDialog(&context, confirmation.title, body);
    dialog->setObjectName(confirmation.dialogName);
    dialog->addAction(QStringLiteral("Cancelar"), dialogCancelled);
    QPushButton* confirmButton = dialog->addAction(confirmation.confirmText, dialogConfirmed, true);
    confirmButton->setObjectName(QStringLiteral("typedPhraseConfirm"));
    // The field starts empty and emits no textChanged until it is altered, so the button's first
    // state is set by hand.
    confirmButton->setEnabled(false);
    // The field is read rather than the signal's text: a change made while typing arrives first.
    QObject::connect(field, &QLineEdit::textChanged, confirmButton,
                     [confirmButton, field, phrase = confirmation.phrase] {
                         // Spaces around the phrase are forgiven, those inside it are not.
                         // Deleting a letter of a matching phrase disables the button again.
                         confirmButton->setEnabled(field->text().trimmed() == phrase);
                     });
    // The task starts running at once, so the focus is given after ask() has begun and before this
    // coroutine suspends.
    QCoro::Task<std::optional<int>> asking = dialog->ask();
    field->setFocus();
    const std::optional<int> answer = co_await asking;
    if (dialog != nullptr)
        dialog->deleteLater();
    // An empty answer compares unequal to dialogConfirmed, so a dialog that ends without one
    // counts as a refusal.
    co_return answer == dialogConfirmed;
}

} // namespace velto
