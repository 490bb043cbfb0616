/*
 * Sends notifications over D-Bus and routes the user's answers back. notify() makes an
 * asynchronous call; its reply carries the service's number, which m_tags pairs with the caller's
 * tag. When ActionInvoked later brings a number, the tag is looked up there and sent on with the
 * action.
 */
#include "core/DesktopNotifier.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Unset means the session bus. A notifier copies the bus when constructed, so a change reaches
// only those made afterwards.
std::optional<QDBusConnection> g_bus;

} // namespace

QDBusConnection NotificationBus()
{
    return g_bus ? *g_bus : QDBusConnection::sessionBus();
}

void SetNotificationBus(const QDBusConnection &bus)
{
    g_bus = bus;
}

DesktopNotifier::DesktopNotifier(QObject *parent) : QObject(parent), m_bus(NotificationBus())
{
    if (m_bus.isConnected())
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(ActionInvoked(uint, QString)));
}

bool DesktopNotifier::available() const
{
    return m_bus.isConnected() && m_bus.interface() && m_bus.interface()->isServiceRegistered(kService);
}

void DesktopNotifier::notify(const QString &summary, const QString &body, const QStringList &actions,
                             const QString &tag)
{
    // Here failed comes before notify() returns; after a call it comes later, from the event loop.
    if (!available()) {
        emit failed(tag);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QApplication::applicationName() << uint(0) << QStringLiteral("vantora") << summary << body << actions
         << QVariantMap() << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, tag](QDBusPendingCallWatcher *w) {
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            emit failed(tag);
        else
            m_tags.insert(reply.value(), tag);
        w->deleteLater();
    });
}

void DesktopNotifier::ActionInvoked(uint id, const QString &action)
{
    // The signal can concern other programs' notifications too; numbers missing from m_tags are
    // ignored.
    const auto it = m_tags.constFind(id);
    if (it != m_tags.constEnd())
        emit actionInvoked(*it, action);
}
