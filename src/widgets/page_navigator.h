#pragma once

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QWidget>

class QLabel;

namespace velto {

// A page pushed over what the window shows: a title bar with a back button above the page itself.
// Back, Escape or close() removes it; it is deleted then, so a caller can wait for destroyed(). A page
// that names itself (its window title) is titled so, also as that name changes. The actions of the
// page's own header (PageHeader) join the title bar.
class PushedPage : public QWidget {
    Q_OBJECT

public:
    PushedPage(QWidget* page, const QString& title, QWidget* parent);

    QWidget* content() const { return page; }
    // An action at the end of the title bar, such as the page's "Guardar"; the bar takes it.
    void addBarAction(QWidget* action);
    // Takes the page off the navigator.
    void dismiss();

    // The pushed page a widget lies in; nullptr when none.
    static PushedPage* of(const QWidget* widget);

signals:
    void dismissed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTitle();

    QWidget* page;
    QString givenTitle;
    QLabel* heading;
    QHBoxLayout* barRow = nullptr;
};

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
    int depth() const;
    PushedPage* top() const;
    // Takes every pushed page off, newest first, so that the base view shows.
    void dismissAll();

    // The navigator the widget lies in; nullptr when none.
    static PageNavigator* of(const QWidget* widget);

private:
    void remove(PushedPage* page);

    QStackedLayout* stack;
    QWidget* baseView = nullptr;
};

} // namespace velto
