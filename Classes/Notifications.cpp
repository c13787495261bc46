/*
 * Keeps one process-wide store of received notifications and registration results, and translates
 * calendar identifiers to numbers and back. The Handle functions pass their argument straight to
 * the matching Store functions; a remote payload is parsed on its way in, while a local
 * notification is kept as given. The Get functions return references into the store, not copies.
 * The calendar tables are separate from that store, and both directions are filled together so
 * that they agree.
 */
#include "Classes/Notifications.h"

#include <map>
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"

namespace
{
    struct NotificationStore
    {
        std::vector<LocalNotification> local;
        std::vector<RemoteNotification> remote;
        std::vector<uint8_t> deviceToken;
        std::string registrationError;
    };

    NotificationStore& Store()
    {
        // Allocated once and never deleted, so references handed out by the getters stay valid
        // even while other static objects are destroyed at exit.
        static NotificationStore* store = new NotificationStore();
        return *store;
    }

    struct CalendarTables
    {
        std::map<std::string, int> numberOfIdentifier;
        std::map<int, std::string> identifierOfNumber;

        // Numbers follow the order of the arrays, so inserting or reordering an identifier
        // renumbers those after it. The first array takes 0 to 6 and the version-dependent one
        // continues at 7; on an older system its entries are in neither map.
        CalendarTables()
        {
            const char* const always[] = {kGregorianCalendar, kBuddhistCalendar, kChineseCalendar, kHebrewCalendar,
                                          kIslamicCalendar, kIslamicCivilCalendar, kJapaneseCalendar};
            const char* const since40[] = {kRepublicOfChinaCalendar, kPersianCalendar, kIndianCalendar, kISO8601Calendar};
            int number = 0;
            for (const char* identifier : always)
                Add(identifier, number++);
            if (IsSystemVersionInRange("4.0", "999999"))
                for (const char* identifier : since40)
                    Add(identifier, number++);
        }
        void Add(const char* identifier, int number)
        {
            numberOfIdentifier[identifier] = number;
            identifierOfNumber[number] = identifier;
        }
    };

    const CalendarTables& Calendars()
    {
        static const CalendarTables* tables = new CalendarTables();
        return *tables;
    }
}

// Keys absent from the payload leave the defaults of RemoteNotification: an "aps" holding just the
// alert text "Hi" gives alertBody "Hi", hasAction true and badge 0.
RemoteNotification ParseRemoteNotification(const NotificationValue& payload)
{
    RemoteNotification result;
    for (const auto& entry : payload.GetEntries())
    {
        if (entry.first == "aps")
        {
            const NotificationValue& aps = entry.second;
            if (const NotificationValue* alert = aps.Find("alert"))
            {
                // A dictionary alert is read key by key; otherwise the value's own text is the
                // body. Only the dictionary form can change hasAction.
                if (alert->IsDictionary())
                {
                    if (const NotificationValue* body = alert->Find("body"))
                        result.alertBody = body->Text();
                    if (const NotificationValue* showView = alert->Find("show-view"))
                        result.hasAction = showView->BoolValue();
                }
                else
                {
                    result.alertBody = alert->Text();
                }
            }
            if (const NotificationValue* badge = aps.Find("badge"))
                result.badge = badge->IntValue();
            if (const NotificationValue* sound = aps.Find("sound"))
                result.soundName = sound->Text();
        }
        else
        {
            result.userInfo.Set(entry.first, entry.second);
        }
    }
    return result;
}

void StoreLocalNotification(const LocalNotification& notification)
{
    Store().local.push_back(notification);
}

void StoreRemoteNotification(const NotificationValue& payload)
{
    Store().remote.push_back(ParseRemoteNotification(payload));
}

void StoreDeviceToken(const std::vector<uint8_t>& token)
{
    Store().deviceToken = token;
}

// Replaces the description of an earlier failure. Storing a token does not clear it, so a token
// and an error can both be held.
void StoreRegistrationError(const NotificationError& error)
{
    Store().registrationError = error.hasLocalizedDescription ? error.localizedDescription : std::string("unknown error");
}

// The next stored notification may reallocate the array, so keep no iterators or element
// references across one.
const std::vector<LocalNotification>& GetReceivedLocalNotifications()
{
    return Store().local;
}

const std::vector<RemoteNotification>& GetReceivedRemoteNotifications()
{
    return Store().remote;
}

const std::vector<uint8_t>& GetDeviceToken()
{
    return Store().deviceToken;
}

const std::string& GetRegistrationError()
{
    return Store().registrationError;
}

void HandleLocalNotification(const LocalNotification& notification)
{
    StoreLocalNotification(notification);
}

void HandleRemoteNotification(const NotificationValue& userInfo)
{
    StoreRemoteNotification(userInfo);
}

void HandleDeviceToken(const std::vector<uint8_t>& token)
{
    StoreDeviceToken(token);
}

void HandleRemoteRegistrationError(const NotificationError& error)
{
    StoreRegistrationError(error);
}

int CalendarIdentifierToNumber(const std::string& identifier)
{
    const auto& table = Calendars().numberOfIdentifier;
    auto it = table.find(identifier);
    // Real numbers start at 0, so -1 cannot be mistaken for a calendar.
    return it != table.end() ? it->second : -1;
}

std::string CalendarNumberToIdentifier(int number)
{
    const auto& table = Calendars().identifierOfNumber;
    auto it = table.find(number);
    return it != table.end() ? it->second : std::string();
}
