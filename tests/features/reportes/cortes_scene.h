#pragma once

#include "core/clock.h"
#include "features/reportes/cortes/cortes_page.h"
#include "support/store_fixtures.h"
#include "widgets/message_bar.h"
#include "widgets/responsive_dialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace velto::test {

inline const AppUser jorge(QStringLiteral("u-jorge"), QStringLiteral("Jorge"), QStringLiteral("jorge"),
                           UserRole::cashier, false);
inline const AppUser mariana(QStringLiteral("u-mariana"), QStringLiteral("Mariana"),
                             QStringLiteral("mariana"), UserRole::admin, false);

// The cash cut screen in a window with its message bar, over a store on a temporary database, "now" held
// at `moment` so tests move it by hand.
struct CortesScene {
    DateTime moment = DateTime::local(2026, 12, 13, 10, 0);
    ScopedNow clock{[this] { return moment; }};
    StoreFixture fixture;
    std::unique_ptr<QWidget> window;
    CortesPage* page = nullptr;
    MessageBar* bar = nullptr;

    explicit CortesScene(const AppUser& user = jorge) {
        fixture.start();
        store().setCurrentUser(user);
    }

    TestStore& store() { return *fixture.store; }
    void signIn(const AppUser& user) { store().setCurrentUser(user); }
    void later(int minutes) { moment = moment.addSeconds(qint64(minutes) * 60); }

    // Shows the screen at that window width and lets its first frame pass, which seeds the fields.
    CortesPage& open(int width = 1000, int height = 900) {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new CortesPage(store(), window.get());
        layout->addWidget(page);
        bar = new MessageBar(*window);
        window->resize(width, height);
        window->show();
        settle();
        return *page;
    }
    void settle() const {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    template <typename Widget = QWidget> Widget* find(const QString& name) const {
        return window->findChild<Widget*>(name);
    }
    QLineEdit* field(const QString& block, const QString& which) const {
        return find<QLineEdit>(block + which + QStringLiteral("Field"));
    }
    QString text(const QString& labelName) const {
        const auto* label = find<QLabel>(labelName);
        return label != nullptr ? label->text() : QStringLiteral("<none: %1>").arg(labelName);
    }
    bool shown(const QString& name) const {
        const QWidget* widget = find(name);
        return widget != nullptr && widget->isVisible();
    }
    QString message() const { return bar->currentText(); }
    // What the screen asked the platform to print or share, in order.
    std::vector<RecordingPlatform::Request> documents() const {
        std::vector<RecordingPlatform::Request> asked;
        for (const auto& request : fixture.platform.requests) {
            if (request.kind == QStringLiteral("printPdf") || request.kind == QStringLiteral("sharePdf"))
                asked.push_back(request);
        }
        return asked;
    }

    // Replaces what the field holds by typing, as a cashier does.
    void type(QLineEdit* into, const QString& text) const {
        into->setFocus();
        into->selectAll();
        QTest::keyClick(into, Qt::Key_Backspace);
        QTest::keyClicks(into, text);
        settle();
    }
    void click(const QString& buttonName) const {
        auto* button = find<QAbstractButton>(buttonName);
        QVERIFY2(button != nullptr, qPrintable(buttonName));
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // The dialog with that name once it shows; nullptr when it does not come.
    ResponsiveDialog* dialog(const QString& name) const {
        ResponsiveDialog* found = nullptr;
        const bool came = QTest::qWaitFor([&] {
            found = window->findChild<ResponsiveDialog*>(name);
            return found != nullptr && found->isVisible();
        });
        return came ? found : nullptr;
    }
    // Presses the dialog's action with that text and lets the screen go on.
    void answer(ResponsiveDialog* dialog, const QString& action) const {
        for (auto* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text() == action) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        QTest::qWait(20);
        settle();
    }

    // Opens the signed-in user's shift through the screen.
    void openShift(const QString& pesos, const QString& dollars) {
        click(QStringLiteral("openShiftButton"));
        ResponsiveDialog* asked = dialog(QStringLiteral("openShiftDialog"));
        QVERIFY(asked);
        type(asked->findChild<QLineEdit*>(QStringLiteral("fundMxnField")), pesos);
        type(asked->findChild<QLineEdit*>(QStringLiteral("fundUsdField")), dollars);
        answer(asked, QStringLiteral("Abrir turno"));
    }
};

} // namespace velto::test
