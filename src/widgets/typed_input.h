#pragma once

#include <QObject>
#include <QVariantList>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace velto {

// What `page` and every field in it hold, in the order of the fields: texts, choices and switches, shown
// or not, so that opening a part of the page or the page enabling a field leaves the list as it was. The
// fields of a dialog over the page are left out.
QVariantList fieldValues(const QWidget& page);

// The button only opens or closes a part of the page (a section): turning it is no change to the page.
void markSectionToggle(QAbstractButton& toggle);

// Whether the user changed what a page's fields hold. Only what the user typed or chose counts: each
// change is credited to whoever made it, the user while their last key, click or wheel went to a field
// or a button of the page or of a dialog it opened, the page otherwise (what it fills in after input
// elsewhere, such as fresh data, and what a section toggle shows) and whatever it fills in through
// fillAsPage(). The page owns it.
class TypedInput : public QObject {
public:
    explicit TypedInput(QWidget& page);

    bool holdsChanges() const;
    // What the fields hold now is the page's own (it was saved): changes count from the next input on.
    void settle();
    // What `fill` puts in the fields is the page's own, whoever acted last: the figures it refills after
    // an operation the user confirmed, or as its data changes.
    void fillAsPage(const std::function<void()>& fill);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Author { page, user };

    Author authorOf(const QWidget& target) const;
    // Credits what changed since the author last changed to that author; `next` makes what follows.
    void handOver(Author next);

    QWidget& page;
    // What the fields would hold had the user changed nothing; none until the user first acts on the page.
    std::optional<QVariantList> untouched;
    // What the fields held when the author last changed.
    QVariantList handedOver;
    Author author = Author::page;
};

} // namespace velto
