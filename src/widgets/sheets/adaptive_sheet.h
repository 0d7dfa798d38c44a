#pragma once

#include "widgets/responsive_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace velto {

class PushedPage;
class WindowDim;

// How large an adaptive sheet may be, in each of its forms.
struct AdaptiveSheetCaps {
    // Room kept free around the dialog form, each side.
    int dialogInsetX;
    int dialogInsetY;
    // The widest either form gets.
    int maxWidth;
    // The dialog form's and the sheet form's largest height, as a share of the window's height.
    double dialogHeightShare;
    double sheetHeightShare;
};

// From 700 px wide (or the width set by setSheetBelow) a centred dialog within the insets, at most
// maxWidth wide and dialogHeightShare of the window's height; narrower a bottom sheet over the dimmed
// window with a drag handle, at most maxWidth wide and sheetHeightShare high. Escape, a click on the
// dim or close() ends it.
//
// It lies over the window of the widget it was opened from, which owns it; made with new, it deletes
// itself once it has ended. The content takes its size hint within the caps; a content whose size
// policy expands in a direction takes all the caps allow in that direction. Dragging the sheet's handle
// down past a third of its height ends it; dragging it up grows it up to its cap.
class AdaptiveSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int dialogFrom = ResponsiveDialog::centredFrom;

    // Takes the content.
    AdaptiveSheet(QWidget& from, QWidget* content, AdaptiveSheetCaps caps);
    ~AdaptiveSheet() override;

    // Keeps the sheet form on windows narrower than `width` instead of below dialogFrom, for a content
    // that stands beside the page on wide windows only.
    void setSheetBelow(int width) { sheetBelow = width; }
    // Shows it; completes when it is closed.
    QCoro::Task<> open();
    bool isSheet() const { return sheet; }
    QWidget* content() const { return body; }
    // Closes it (the content's close button calls this).
    void dismiss();
    // Hides it while `page` (pushed on the window's navigator) is shown; shows it again when the page is
    // dismissed.
    void coverWith(PushedPage* page);

    // The sheet a widget lies in; null when none.
    static AdaptiveSheet* of(const QWidget* widget);

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class DragHandle;

    // Takes the form the window's width calls for and the size and place the caps allow.
    void place();
    QRect shownArea() const;
    int naturalHeight(int width) const;
    void showOver();
    void uncover(const QObject* page);
    void focusFirst();
    std::vector<QWidget*> focusables() const;
    void dragBy(int downwards);
    void dragEnded();

    QPointer<QWidget> window;
    QWidget* body;
    AdaptiveSheetCaps caps;
    QVBoxLayout* column;
    DragHandle* handle;
    QPointer<WindowDim> dim;
    // Where the focus was before it opened, given back when it ends.
    QPointer<QWidget> focusedBefore;
    std::vector<QPointer<PushedPage>> coveringPages;
    int sheetBelow = dialogFrom;
    bool sheet = false;
    bool opened = false;
    bool ended = false;
    // The height dragged up to, kept while the window keeps the sheet form.
    std::optional<int> grownHeight;
    // How far the sheet is dragged down, not yet released.
    int draggedDown = 0;
    int heightAtDragStart = 0;
};

} // namespace velto
