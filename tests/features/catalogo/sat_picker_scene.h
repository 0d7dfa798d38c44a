#pragma once

#include "features/catalogo/sat_product_service_picker.h"
#include "support/cloud_store_scene.h"
#include "widgets/responsive_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>

namespace velto::test {

inline const QString satPickerPath = QStringLiteral("/v1/catalogs/product-service");
// Long enough for the stand-in's first answer on a loaded two-core machine; a wait, not a measure.
inline constexpr int answerWait = 20000;

// A window over a store pointed at the stand-in cloud, which holds a few product and service keys.
struct SatPickerScene {
    CloudStoreScene cloud;
    QWidget window;
    std::optional<QCoro::Task<std::optional<cloud::SatProductServiceKey>>> picking;
    bool active = false;

    SatPickerScene() {
        using quarnel::Map;
        cloud.cloud.setProductServiceKeys(
            {Map{{"code", "50181900"}, {"description", "Pan dulce"}, {"synonyms", "bolillo, concha"}},
             Map{{"code", "50181901"}, {"description", "Pan de caja"}},
             Map{{"code", "50202306"}, {"description", "Refrescos"}}});
        cloud.startStore();
        window.resize(1000, 720);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }

    void open() { picking = pickSatProductService(window, cloud.store()); }
    ResponsiveDialog* sheet() const {
        return window.findChild<ResponsiveDialog*>(QStringLiteral("satPickerSheet"));
    }
    template <typename T> T* part(const char* name) const {
        return sheet() == nullptr ? nullptr : sheet()->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit& query() const { return *part<QLineEdit>("satQuery"); }
    QListWidget& results() const { return *part<QListWidget>("satResults"); }
    QLabel& message() const { return *part<QLabel>("satMessage"); }

    // The rows' titles once the list shows; empty while it does not.
    QStringList shownTitles() const {
        QStringList titles;
        if (!results().isVisible())
            return titles;
        for (int at = 0; at < results().count(); ++at)
            titles.append(results().item(at)->text());
        return titles;
    }
    bool waitForTitles(const QStringList& expected) const {
        return QTest::qWaitFor([&] { return shownTitles() == expected; }, answerWait);
    }
    bool waitForMessage(const QString& text) const {
        return QTest::qWaitFor([&] { return message().isVisible() && message().text() == text; }, answerWait);
    }
    // Types each text as one keystroke after the last, each well inside the typing pause.
    void type(const QString& text) const { QTest::keyClicks(&query(), text); }
    std::vector<ReceivedRequest> requests() const { return cloud.cloud.receivedOn(satPickerPath); }
    QStringList requestedQueries() const {
        QStringList queries;
        for (const ReceivedRequest& request : requests())
            queries.append(request.queryValue(u"q").value_or(QString()));
        return queries;
    }
    std::optional<cloud::SatProductServiceKey> result() {
        auto task = std::move(*picking);
        picking.reset();
        return QCoro::waitFor(std::move(task));
    }
};

} // namespace velto::test
