#pragma once

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace velto {

class WindowDim;

// The answers of a dialog that either cancels or takes its one confirming action; a dialog with more
// actions numbers its own.
enum DialogAnswer { dialogCancelled, dialogConfirmed };

// The dialog every screen asks through. On a window from 700 px wide it is a centred dialog; below it
// is a page over the whole window. Each action closes it with its own answer; closing it any other way
// ("Cerrar", Escape, a tap outside, the window's close) gives no answer, which callers take as cancel.
class ResponsiveDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int centredFrom = 700;

    // The dialog takes the body; `parent` gives the window whose width decides the form.
    ResponsiveDialog(QWidget* parent, QString title, QWidget* body,
                     std::optional<QString> iconName = std::nullopt, bool scrollable = false);
    // A dialog deleted while shown leaves its window undimmed.
    ~ResponsiveDialog() override;

    // An action that closes the dialog with `answer`; Enter presses the primary one.
    QPushButton* addAction(const QString& text, int answer, bool primary = false);
    // Where the actions sit in their row; at the end (Qt::AlignRight) unless told otherwise.
    void setActionsAlignment(Qt::Alignment alignment);

    // Shows it without blocking its window: the dim over the window takes every press outside the
    // dialog and cancels it, as a tap outside is a cancel.
    void open() override;

    // The answer of the last showing; none when it was closed without an action.
    std::optional<int> answer() const { return chosen; }
    // Opens the dialog without blocking and completes with its answer once it closes.
    QCoro::Task<std::optional<int>> ask();
    // Whether it shows as a page over the whole window rather than a centred dialog.
    bool isPage() const { return page; }
    // Takes again the size its content asks for at once; it also does so by itself once the content's
    // layouts have settled after a change.
    void refit();
    // Shows a refusal inside the dialog, whole, above its actions and beside what was typed; it stays
    // until the next one or until the dialog shows again. showMessage() from within the dialog ends here.
    void showRefusal(const QString& text);
    // A question that must be answered shows no "Cerrar" in its page form; set before it shows.
    void setCloseButtonShown(bool shown) { closeButtonShown = shown; }

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect windowArea() const;
    // Builds the form the window's width calls for, or only places it when it has not changed.
    void arrange();
    void build(bool asPage);
    QWidget* buildCentred();
    QWidget* buildPage();
    QWidget* buildActionRow(QWidget* parent, int margin);
    void place();
    // What the centred form's title needs to stand on one line.
    int titleWidth() const;
    // Icons carry their colour, so a change of theme draws them again.
    void refreshCloseIcon();
    void releaseBackdrop();
    // A press on the dim, outside the dialog: cancels it unless a question asked from it is still open.
    void pressedOutside();
    // Whether a question asked from this dialog is still showing over it.
    bool hasQuestionOpen() const;
    // Keeps a key meant for the window under the dialog from reaching it, and gives the dialog the focus.
    bool keyMeantForTheDialog(QObject* receiver, QEvent* event);

    QString title;
    std::optional<QString> iconName;
    QWidget* body;
    QLabel* refusal;
    bool scrollable;
    std::vector<QPushButton*> actions;
    Qt::Alignment actionsAlignment = Qt::AlignRight;
    std::optional<int> chosen;
    bool page = false;
    bool closeButtonShown = true;
    QWidget* frame = nullptr;
    QPointer<QToolButton> closeButton;
    QPointer<QWidget> watchedWindow;
    // Dims the window under the dialog while it is shown.
    QPointer<WindowDim> backdrop;
};

// Asks for a centred dialog `dialogWidth` pixels wide around this body, still narrower on a small window.
void reserveDialogWidth(QBoxLayout& body, int dialogWidth);

} // namespace velto
