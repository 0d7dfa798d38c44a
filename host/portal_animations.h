#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariant>
#include <optional>

class QDBusVariant;

namespace velto {

class AnimationSetting;

// Keeps the application's animation setting in step with the desktop's "enable-animations" (the
// desktop portal's settings, namespace "org.gnome.desktop.interface"): read once at start, then
// followed as the desktop changes it. Without a portal, or without that key, animations stay on.
class PortalAnimations : public QObject {
    Q_OBJECT

public:
    static constexpr int readTimeoutMs = 2000;

    PortalAnimations(AnimationSetting& setting, QDBusConnection bus, QObject* parent = nullptr);

    // The setting in what the portal answers or signals: a boolean, which a portal may wrap in one or
    // more variants; nothing for any other value.
    static std::optional<bool> enabledFrom(const QVariant& value);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    AnimationSetting& setting;
    // A change signalled before the first reading arrives is newer than that reading.
    bool changeSeen = false;
};

} // namespace velto
