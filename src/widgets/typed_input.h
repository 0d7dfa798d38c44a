#pragma once

#include <QObject>
#include <QVariantList>
#include <optional>

class QWidget;

namespace velto {

// What `page` and every field in it the user can edit hold, in the order of the fields: texts, choices and
// switches. Fields that are disabled, read-only or hidden within the page are left out.
QVariantList fieldValues(const QWidget& page);

// Whether the user changed what a page's fields hold. The fields are read as the user first presses a
// key or a button, or turns the wheel, in the page, so that what the page fills in by itself before
// (a record it loads, a default it settles) counts as the page's own; they are compared with what they
// hold now. The page owns it.
class TypedInput : public QObject {
public:
    explicit TypedInput(QWidget& page);

    bool holdsChanges() const;
    // What the fields hold now is the page's own (it was saved): changes count from the next input on.
    void settle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& page;
    std::optional<QVariantList> before;
};

} // namespace velto
