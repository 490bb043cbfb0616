#pragma once
// Reminders of the signed-in user's activities as they fall due: a desktop
// notification with the company and the subject, and the actions to open the
// company or snooze it 10 minutes; without a notification service, a line
// in the main window's status bar. One timer is set to the next due time
// (and the next snoozed one); nothing reads the database in between, except
// when activities change or the main window's minute comes round.
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <functional>

class DesktopNotifier;

class Reminders : public QObject
{
    Q_OBJECT
public:
    static constexpr int SnoozeMinutes = 10;

    // fallback shows a reminder's text where no notification service is.
    Reminders(std::function<void(const QString &)> fallback, QObject *parent = nullptr);

    // Reads the next due time again and sets the timer to it.
    void Rearm();
    // When the timer is set to go off (invalid: not set).
    QDateTime nextAt() const { return m_next; }

private:
    void fire();
    void action(const QString &actId, const QString &action);
    std::function<void(const QString &)> m_fallback;
    DesktopNotifier *m_notifier;
    QTimer m_timer;
    QString m_after; // the activities due up to this minute were reminded
    QDateTime m_next;
    QMap<QDateTime, QString> m_snoozed; // when a snoozed activity comes back
    QMap<QString, QString> m_texts;     // the text of each reminded activity
};
