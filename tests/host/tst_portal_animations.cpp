/*
 * Checks how the desktop's animation setting reaches an AnimationSetting through PortalAnimations,
 * over a private message bus. A Desktop starts a dbus-daemon and connects to it twice: FakePortal
 * answers Read on one connection and the reader works on the other, so calls and signals cross a
 * real bus. Both ends live in this thread, so waits must run the event loop. A test fixes the
 * stored value, starts reading, and looks at the setting only once the reply or signal has had
 * time to arrive. Where no boolean can be had, animations are expected to stay on.
 */
#include "platform/platform.h"
#include "portal_animations.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QtTest>
#include <optional>

using velto::AnimationSetting;
using velto::PortalAnimations;


namespace portal_animations_test {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
// FakePortal's Q_CLASSINFO repeats this name as a literal, and the two must agree: signals are
// sent under this one, while Read is offered under the other.
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.gnome.desktop.interface");
const QString key = QStringLiteral("enable-animations");

// Each round puts the result so far into one more QDBusVariant: wrapped(false, 2) is a variant
// holding a variant holding false, and zero rounds return the value itself.
QVariant wrapped(const QVariant& value, int times) {
    QVariant result = value;
    for (int round = 0; round < times; ++round)
        result = QVariant::fromValue(QDBusVariant(result));
    return result;
}

// The desktop portal's settings as a desktop offers them: Read answers the stored value wrapped as
// the portal wraps it; anything not stored is an error.
class FakePortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // While this is invalid, Read answers with an error, as for a key the desktop does not know.
    QVariant stored;
    // At least 1, since Read takes the outermost QDBusVariant out of the result.
    int wrappings = 2;
    int reads = 0;

public slots:
    QDBusVariant Read(const QString& readGroup, const QString& readKey) {
        // Counted before the check, so a test can wait for a call that ends in an error too.
        ++reads;
        if (readGroup != group || readKey != key || !stored.isValid()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("no such setting"));
            // Ignored by Qt once an error reply has been sent.
            return {};
        }
        return wrapped(stored, wrappings).value<QDBusVariant>();
    }
};

// A message bus of the test's own, ended with it.
struct PrivateBus {
    QProcess daemon;
    QString address;

    PrivateBus() {
        // Without forking, the daemon stays this QProcess's own child, so the destructor can end
        // it. It prints its address on standard output; if that does not come in time, address
        // stays empty and the connections made from it are not connected.
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address=1")});
        if (daemon.waitForStarted(5000) && daemon.waitForReadyRead(5000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon.kill();
        daemon.waitForFinished(5000);
    }
    // Qt keeps connections by name and hands back an existing one for a name in use, so each call
    // needs a new name.
    QDBusConnection connect(const QString& name) const {
        return QDBusConnection::connectToBus(address, name);
    }
};

} // namespace portal_animations_test

using namespace portal_animations_test;

class PortalAnimationsTest : public QObject {
    Q_OBJECT

    int connections = 0;

    // Two connections to a fresh bus: the portal's, holding its service name, and the application's.
    struct Desktop {
        // First, because the constructor opens both connections through it. The reader comes last
        // and is thus destroyed before the setting it was given.
        PrivateBus bus;
        FakePortal portal;
        QDBusConnection portalSide;
        QDBusConnection appSide;
        AnimationSetting setting;
        std::optional<PortalAnimations> reader;

        Desktop(int serial, std::optional<QVariant> stored)
            : portalSide(bus.connect(QStringLiteral("portal%1").arg(serial)))
            , appSide(bus.connect(QStringLiteral("app%1").arg(serial))) {
            // No value at all means no portal on the bus; an invalid QVariant means a portal
            // without the key. The object is registered before the service name, so whoever sees
            // the name can already reach it.
            if (stored) {
                portal.stored = *stored;
                portalSide.registerObject(path, &portal, QDBusConnection::ExportAllSlots);
                portalSide.registerService(service);
            }
        }
        ~Desktop() {
            // Qt would otherwise keep the named connections open after this object is gone.
            QDBusConnection::disconnectFromBus(portalSide.name());
            QDBusConnection::disconnectFromBus(appSide.name());
        }
        void startReading() { reader.emplace(setting, appSide); }
        void signal(const QString& signalGroup, const QString& signalKey, const QVariant& value) {
            QDBusMessage changed =
                QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
            changed << signalGroup << signalKey << QVariant::fromValue(QDBusVariant(value));
            portalSide.send(changed);
        }
    };

private slots:
    void theValueIsABooleanInAnyWrapping_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<std::optional<bool>>("enabled");
        QTest::newRow("plain") << QVariant(false) << std::optional(false);
        QTest::newRow("once") << wrapped(true, 1) << std::optional(true);
        QTest::newRow("twice") << wrapped(false, 2) << std::optional(false);
        // Text and numbers must give no value, although QVariant::toBool() would turn both of
        // these into false.
        QTest::newRow("text") << wrapped(QStringLiteral("false"), 1) << std::optional<bool>();
        QTest::newRow("number") << wrapped(0, 2) << std::optional<bool>();
        QTest::newRow("nothing") << QVariant() << std::optional<bool>();
        // Two layers are undone but nine are not, so the unwrapping has a limit.
        QTest::newRow("wrapped without end") << wrapped(false, 9) << std::optional<bool>();
    }

    void theValueIsABooleanInAnyWrapping() {
        QFETCH(QVariant, value);
        QFETCH(std::optional<bool>, enabled);
        QCOMPARE(PortalAnimations::enabledFrom(value), enabled);
    }

    void theStartingValueIsRead_data() {
        QTest::addColumn<std::optional<QVariant>>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("off") << std::optional(QVariant(false)) << false;
        QTest::newRow("on") << std::optional(QVariant(true)) << true;
        QTest::newRow("not a boolean") << std::optional(QVariant(QStringLiteral("no"))) << true;
        QTest::newRow("key not there") << std::optional(QVariant()) << true;
        QTest::newRow("no portal") << std::optional<QVariant>() << true;
    }

    void theStartingValueIsRead() {
        QFETCH(std::optional<QVariant>, stored);
        QFETCH(bool, enabled);
        Desktop desktop(++connections, stored);
        QVERIFY2(desktop.appSide.isConnected(), "no private message bus");
        desktop.startReading();
        if (stored)
            QTRY_COMPARE(desktop.portal.reads, 1);
        // The portal counts the call before its reply has travelled back, so the reply gets time
        // to arrive. Without a portal there is no call to wait for.
        QTest::qWait(100);
        QCOMPARE(desktop.setting.enabled(), enabled);
    }

    void changesAreFollowed() {
        Desktop desktop(++connections, QVariant(true));
        desktop.startReading();
        // The first read is over before follow(), and the list below must hold only the two
        // changes signalled here.
        QTRY_COMPARE(desktop.portal.reads, 1);
        std::vector<bool> told;
        QObject receiver;
        desktop.setting.follow(receiver, [&told](bool enabled) { told.push_back(enabled); });
        desktop.signal(group, key, false);
        QTRY_VERIFY(!desktop.setting.enabled());
        // Other settings change nothing.
        desktop.signal(group, QStringLiteral("gtk-theme"), true);
        desktop.signal(QStringLiteral("org.freedesktop.appearance"), key, true);
        // That nothing happens cannot be waited for, hence the fixed time. Both signals carry
        // true, so heeding either would turn the setting back on.
        QTest::qWait(100);
        QVERIFY(!desktop.setting.enabled());
        desktop.signal(group, key, true);
        QTRY_VERIFY(desktop.setting.enabled());
        QCOMPARE(told, (std::vector<bool>{false, true}));
    }

    void withoutABusAnimationsStayOn() {
        AnimationSetting setting;
        // No connection of this name was opened, so the object is a disconnected one.
        PortalAnimations reader(setting, QDBusConnection(QStringLiteral("not connected")));
        QTest::qWait(50);
        QVERIFY(setting.enabled());
    }
};

VELTO_TEST(PortalAnimationsTest)
#include "tst_portal_animations.moc"
