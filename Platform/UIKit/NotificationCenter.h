#pragma once

#include <functional>
#include <string>
#include <vector>
#include "Platform/UIKit/NotificationValue.h"

// Local notifications, in process: the application schedules them, and each is delivered to
// the application's handler once its fire date has passed while the application runs.

// Calendar identifiers a local notification's repeat calendar can take.
extern const char* const kGregorianCalendar;
extern const char* const kBuddhistCalendar;
extern const char* const kChineseCalendar;
extern const char* const kHebrewCalendar;
extern const char* const kIslamicCalendar;
extern const char* const kIslamicCivilCalendar;
extern const char* const kJapaneseCalendar;
extern const char* const kRepublicOfChinaCalendar;
extern const char* const kPersianCalendar;
extern const char* const kIndianCalendar;
extern const char* const kISO8601Calendar;

struct LocalNotification
{
    double fireDate = 0.0;            // seconds since 1970
    std::string timeZone;             // empty: the fire date is absolute
    std::string repeatCalendar;       // a calendar identifier, or empty
    std::string alertBody;
    std::string alertAction;
    bool hasAction = true;
    std::string alertLaunchImage;
    int applicationIconBadgeNumber = 0;
    std::string soundName;
    NotificationValue userInfo;       // a dictionary or null

    bool operator==(const LocalNotification& other) const;
};

// A failure as the system reports it; the description may be missing.
struct NotificationError
{
    int code = 0;
    bool hasLocalizedDescription = false;
    std::string localizedDescription;
};

class LocalNotificationScheduler
{
public:
    typedef double (*Clock)();  // seconds since 1970
    typedef std::function<void(const LocalNotification&)> DeliveryHandler;

    LocalNotificationScheduler();

    // The real-time clock unless set; null restores it.
    void SetClock(Clock clock);
    double Now() const;
    void SetDeliveryHandler(DeliveryHandler handler) { m_Handler = std::move(handler); }

    // A copy is scheduled; the list stays ordered by fire date, equal dates in the order
    // they were scheduled.
    void ScheduleLocalNotification(const LocalNotification& notification);
    // Removes every scheduled notification equal to the given one.
    void CancelLocalNotification(const LocalNotification& notification);
    void CancelAllLocalNotifications();
    const std::vector<LocalNotification>& GetScheduledLocalNotifications() const { return m_Scheduled; }

    // Delivers, in fire-date order, every notification whose date has passed, each removed
    // from the list before its handler runs (a handler may schedule more; those wait for the
    // next call). Answers how many were delivered. Without a handler they are dropped.
    int FireDueNotifications();

private:
    Clock m_Clock;
    DeliveryHandler m_Handler;
    std::vector<LocalNotification> m_Scheduled;
};

// The application's scheduler; main thread only.
LocalNotificationScheduler& GetLocalNotificationScheduler();
