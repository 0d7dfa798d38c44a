#pragma once

#include <QHBoxLayout>
#include <QMap>
#include <QPointer>
#include <QStackedLayout>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;

namespace velto {

class TypedInput;

// A page pushed over what the window shows: a title bar with a back button above the page itself.
// Back, Escape or close() removes it; it is deleted then, so a caller can wait for destroyed(). A page
// that names itself (its window title) is titled so, also as that name changes. The actions of the
// page's own header (PageHeader) join the title bar.
//
// A page that keeps typed input under a key is not deleted when it is left while its fields hold what
// the user changed: the navigator keeps it, hidden, until the same key is opened again, its work is
// finished, or the user signs out.
class PushedPage : public QWidget {
    Q_OBJECT

public:
    PushedPage(QWidget* page, const QString& title, QWidget* parent);

    QWidget* content() const { return page; }
    // An action at the end of the title bar, such as the page's "Guardar"; the bar takes it.
    void addBarAction(QWidget* action);
    // Takes the page off the navigator: left, so kept when it keeps typed input and holds some.
    void dismiss();
    // Kept under `key` when left with typed input.
    void keepTypedInput(const QString& key);
    const QString& keptKey() const { return key; }
    bool holdsTypedInput() const;
    // The page saved what its fields hold and stays open: only what is typed from now on is kept.
    void settleTypedInput();
    // What `fill` puts in the page's fields is the page's own, not typed by the user.
    void fillAsPage(const std::function<void()>& fill);
    // The page's work is done (saved, or given up by the user): it goes, whatever its fields hold.
    void finish();
    // The session the page was opened in has ended: it still shows, but only going back is left.
    void takeNoMoreInput();
    // Takes the page away whatever its fields hold and tells the user why: what it edits is gone.
    void drop(const QString& why);

    // The pushed page a widget lies in; nullptr when none.
    static PushedPage* of(const QWidget* widget);

signals:
    // Taken off the navigator; deleted next unless kept.
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PageNavigator;
    // Shown again after it was kept: says so, with "Descartar".
    void showKeptNotice();
    // Left from now on, it goes whatever its fields hold.
    void stopKeeping();
    void showTitle();

    QWidget* page;
    QString givenTitle;
    QLabel* heading;
    QHBoxLayout* barRow = nullptr;
    std::vector<QPointer<QWidget>> barActions;
    QString key;
    TypedInput* typed = nullptr;
    QWidget* keptNotice = nullptr;
    // The field that had the focus when the page was left to be kept.
    QPointer<QWidget> leftFocus;
    bool finished = false;
};

// The pushed page the content lies in taken away for good, telling why; only the message when the
// content lies in none.
void dropPageOf(QWidget& content, const QString& why);
// The pushed page the content lies in finished (its work is done); nothing when it lies in none.
void finishPageOf(QWidget& content);
// The pushed page the content lies in saved what its fields hold and stays; nothing when it lies in none.
void settleTypedInputOf(QWidget& content);
// Runs `fill`; what it puts in the fields of the pushed page the content lies in is the page's own (a
// figure the page refills), never a change the user made.
void fillAsPageOf(QWidget& content, const std::function<void()>& fill);

// The window's pages: the base view (the shell) with the pages pushed over it, the newest shown.
class PageNavigator : public QWidget {
    Q_OBJECT

public:
    explicit PageNavigator(QWidget* parent = nullptr);

    // The view under every pushed page; the navigator owns it.
    void setBase(QWidget* base);
    QWidget* base() const { return baseView; }
    // Shows the page over everything, titled; the navigator owns it until it is dismissed.
    QPointer<PushedPage> push(QWidget* page, const QString& title);
    // The page kept under `key` shown again over everything, or else the page `pushNew` pushes, which
    // is then kept under the key when left with typed input.
    QPointer<PushedPage> pushKeeping(const QString& key,
                                     const std::function<QPointer<PushedPage>()>& pushNew);
    int depth() const;
    PushedPage* top() const;
    // Takes every pushed page off, newest first, so that the base view shows.
    void dismissAll();
    // The page kept under the key; nullptr when none.
    PushedPage* kept(const QString& key) const { return keptPages.value(key); }
    // Forgets what was typed (the user signed out): the kept pages go, and the pages shown are no
    // longer kept when they are left.
    void forgetTypedInput();
    // The user signed out: what was typed is forgotten, and the pages shown take no more input, so
    // nothing is done on them while nobody is signed in.
    void endSession();

    // The navigator the widget lies in; nullptr when none.
    static PageNavigator* of(const QWidget* widget);

private:
    void remove(PushedPage* page);

    QStackedLayout* stack;
    QWidget* baseView = nullptr;
    QMap<QString, PushedPage*> keptPages;
};

} // namespace velto
