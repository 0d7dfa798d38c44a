#pragma once

#include <QMargins>
#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QScrollArea;
class QStackedWidget;

namespace velto {

// A section's pages under a row of segments, one for each page, that switches between them: the same
// look as the app's other switches. The row scrolls sideways when the window is too narrow for it.
class SwitchedPages : public QWidget {
    Q_OBJECT

public:
    // `name` names the widget; its segments are named after it with their index.
    explicit SwitchedPages(const QString& name, QWidget* parent = nullptr);

    // Adds a page at the end, switched to by a segment with its title; the first page added shows.
    void addPage(QWidget* page, const QString& title);
    // Takes every page away and deletes it later.
    void clear();
    // The row's margins, to line it up with the section's title.
    void setSwitchMargins(const QMargins& margins);

    int count() const;
    QWidget* page(int index) const;
    QString title(int index) const { return titles.value(index); }
    int currentIndex() const;
    QWidget* currentPage() const;
    void setCurrentIndex(int index);

signals:
    void currentChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildSwitch();
    void fitBarToRow();

    QString name;
    QStringList titles;
    QMargins switchMargins;
    QScrollArea* bar;
    QStackedWidget* stack;
    QButtonGroup* group = nullptr;
};

} // namespace velto
