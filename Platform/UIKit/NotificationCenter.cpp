/*
 * Keeps scheduled notifications sorted by fire date, so the due ones are always at the front of
 * the list. There is no timer here: delivery happens only inside FireDueNotifications, which
 * compares dates with the settable clock. Time zone and repeat calendar are stored and compared,
 * but play no part in choosing what is due.
 */
#include "Platform/UIKit/NotificationCenter.h"

#include <algorithm>
#include <time.h>

const char* const kGregorianCalendar = "gregorian";
const char* const kBuddhistCalendar = "buddhist";
const char* const kChineseCalendar = "chinese";
const char* const kHebrewCalendar = "hebrew";
const char* const kIslamicCalendar = "islamic";
const char* const kIslamicCivilCalendar = "islamic-civil";
const char* const kJapaneseCalendar = "japanese";
const char* const kRepublicOfChinaCalendar = "roc";
const char* const kPersianCalendar = "persian";
const char* const kIndianCalendar = "indian";
const char* const kISO8601Calendar = "iso8601";

namespace
{
    double RealTimeNow()
    {
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
}

bool LocalNotification::operator==(const LocalNotification& o) const
{
    // Cancelling relies on this: a notification that differs in a single field, such as the badge
    // number, stays scheduled.
    return fireDate == o.fireDate && timeZone == o.timeZone && repeatCalendar == o.repeatCalendar &&
           alertBody == o.alertBody && alertAction == o.alertAction && hasAction == o.hasAction &&
           alertLaunchImage == o.alertLaunchImage && applicationIconBadgeNumber == o.applicationIconBadgeNumber &&
           soundName == o.soundName && userInfo == o.userInfo;
}

LocalNotificationScheduler::LocalNotificationScheduler() : m_Clock(&RealTimeNow) {}

void LocalNotificationScheduler::SetClock(Clock clock)
{
    m_Clock = clock ? clock : &RealTimeNow;
}

double LocalNotificationScheduler::Now() const
{
    return m_Clock();
}

void LocalNotificationScheduler::ScheduleLocalNotification(const LocalNotification& notification)
{
    // The upper bound places a new entry after those with the same date: with 10, 20, 20 in the
    // list, another 20 goes to index 3.
    auto at = std::upper_bound(m_Scheduled.begin(), m_Scheduled.end(), notification,
                               [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
    m_Scheduled.insert(at, notification);
}

void LocalNotificationScheduler::CancelLocalNotification(const LocalNotification& notification)
{
    m_Scheduled.erase(std::remove(m_Scheduled.begin(), m_Scheduled.end(), notification), m_Scheduled.end());
}

void LocalNotificationScheduler::CancelAllLocalNotifications()
{
    m_Scheduled.clear();
}

int LocalNotificationScheduler::FireDueNotifications()
{
    // The clock is read once, so the whole batch is judged against the same moment.
    const double now = Now();
    size_t due = 0;
    while (due < m_Scheduled.size() && m_Scheduled[due].fireDate <= now)
        ++due;
    if (due == 0)
        return 0;

    // The due entries leave the list before the first handler runs, so handlers can schedule or
    // cancel without disturbing this loop. Cancelling an entry already in the batch does not stop
    // its delivery.
    std::vector<LocalNotification> firing(m_Scheduled.begin(), m_Scheduled.begin() + due);
    m_Scheduled.erase(m_Scheduled.begin(), m_Scheduled.begin() + due);
    if (m_Handler)
        for (const LocalNotification& notification : firing)
            m_Handler(notification);
    return int(due);
}

LocalNotificationScheduler& GetLocalNotificationScheduler()
{
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static LocalNotificationScheduler* scheduler = new LocalNotificationScheduler();
    return *scheduler;
}
