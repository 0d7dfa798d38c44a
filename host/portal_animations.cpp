/*
 * Reads the desktop's animation switch over D-Bus and passes it to the application's setting. The
 * constructor subscribes to changes and then sends one asynchronous read; the reply and the
 * signals go through the same unwrapping. Without a bus connection nothing is asked and the
 * setting stays as it was.
 */
#include "portal_animations.h"

#include "platform/platform.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace velto {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");
// Deeper wrapping than any portal uses is not a setting.
constexpr int mostWrappings = 4;

} // namespace

PortalAnimations::PortalAnimations(AnimationSetting& setting, QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , setting(setting) {
    if (!bus.isConnected())
        return;
    // Subscribing before the read leaves no gap in which a change could be missed.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    read << interfaceGroup << animationsKey;
    // A child of this object: destroyed with it, so a late reply finds no handler to run.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        // An error reply, a timeout included, leaves the setting untouched.
        if (reply.type() != QDBusMessage::ReplyMessage || changeSeen)
            return;
        if (const std::optional<bool> enabled = enabledFrom(reply.arguments().value(0)))
            this->setting.set(*enabled);
    });
}

std::optional<bool> PortalAnimations::enabledFrom(const QVariant& value) {
    QVariant inner = value;
    // With a limit of 4 the loop looks five times: a boolean inside four variants is found on the
    // last pass, one inside five is given up.
    for (int wrapping = 0; wrapping <= mostWrappings; ++wrapping) {
        if (inner.metaType() == QMetaType::fromType<bool>())
            return inner.toBool();
        if (inner.metaType() != QMetaType::fromType<QDBusVariant>())
            return std::nullopt;
        inner = inner.value<QDBusVariant>().variant();
    }
    return std::nullopt;
}

void PortalAnimations::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    if (group != interfaceGroup || key != animationsKey)
        return;
    if (const std::optional<bool> enabled = enabledFrom(value.variant())) {
        // Set only once a boolean was found, so a signal carrying anything else does not shut out
        // the first reply.
        changeSeen = true;
        setting.set(*enabled);
    }
}

} // namespace velto
