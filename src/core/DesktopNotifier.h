#pragma once
// Desktop notifications through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Calls never wait for
// the service: a notification's number and a missing service are reported
// by signals.
#include <QDBusConnection>
#include <QObject>
#include <QStringList>

class DesktopNotifier : public QObject
{
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject *parent = nullptr);

    // Whether a notification service is on the bus now.
    bool available() const;
    // Shows a notification; actions are pairs of a key and its caption.
    // tag comes back with the signals.
    void notify(const QString &summary, const QString &body, const QStringList &actions, const QString &tag);

signals:
    // The user chose an action of a notification.
    void actionInvoked(const QString &tag, const QString &action);
    // The service did not take a notification (none on the bus, or it
    // failed).
    void failed(const QString &tag);

private slots:
    void ActionInvoked(uint id, const QString &action);

private:
    QDBusConnection m_bus;
    QHash<uint, QString> m_tags;
};

// The bus the notifications go to: the session bus, or a test's own.
QDBusConnection NotificationBus();
void SetNotificationBus(const QDBusConnection &bus);
