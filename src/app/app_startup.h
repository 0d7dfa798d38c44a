#pragma once

#include "data/store/velto_store.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;

namespace velto {

class Platform;
class VeltoApp;
class VeltoThemeController;

// What the window shows from the first moment: a progress indicator while the keychain keeps the start
// waiting (saying so, with a retry), then the application, whose sign-in paints before the other lists
// load a share at a time; a database opened in the background opens after that first paint. A failed
// start says instead what happened and what to do.
class AppStartup : public QWidget {
    Q_OBJECT

public:
    AppStartup(Platform& platform, StoreOptions options, QWidget* parent = nullptr);
    ~AppStartup() override;

    // The application once the store can sign in; nullptr before, and after a failed start.
    VeltoApp* app() const { return root; }
    VeltoStore& store() const { return *veltoStore; }

signals:
    // The application's first paint is done, or the window was not painted soon (never shown, minimised).
    void firstPainted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int firstPaintPatienceMs = 100;

    QCoro::Task<> start();
    void openInBackground();
    QCoro::Task<> finishOpen(std::shared_ptr<quarnel::Database> opened);
    void notePainted();
    // Calls `then` once the application's first paint is done, at once if it is.
    void afterFirstPaint(void (AppStartup::*then)());
    void beginLoad();
    void loadNextShare();
    void showApp();
    void showFailure(const std::exception_ptr& failure);
    void replaceContent(QWidget* content);

    std::unique_ptr<VeltoStore> veltoStore;
    VeltoThemeController* theme;
    QPointer<QWidget> content;
    VeltoApp* root = nullptr;
    bool painted = false;
    bool loadBegun = false;
};

} // namespace velto
