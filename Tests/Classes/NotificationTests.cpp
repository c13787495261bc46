/*
 * Checks how remote payloads, registration results and scheduled local notifications end up in the
 * stores that the GetReceived and Get functions read. Remote cases build a nested dictionary
 * value, parse it or hand it to its handler, and compare the resulting record. Local cases go
 * through a scheduler whose clock is a variable the test sets, so due dates pass without waiting.
 * The notification stores outlive a single test, so tests measure growth from a size taken
 * beforehand instead of expecting an empty store. A last table test pins the calendar numbering in
 * both directions.
 */
#include <gtest/gtest.h>
#include "Classes/Notifications.h"
#include "Platform/UIKit/NotificationCenter.h"

namespace
{
typedef NotificationValue V;

V Payload(V::Entries entries)
{
    return V::Dictionary(std::move(entries));
}

TEST(RemoteNotificationTest, PayloadsParseIntoRecords)
{
    // Each row gives a payload and the record expected from it. Fields missing from the payload
    // fall back to an empty body, an action, badge 0 and no sound. Values of another type are
    // converted: the text " 12abc" gives badge 12, the number 42 gives the body "42", and
    // show-view accepts a boolean, a number or the text "YES".
    const struct
    {
        const char* name;
        V payload;
        const char* body;
        bool hasAction;
        int badge;
        const char* sound;
    } cases[] = {
        {"plain alert", Payload({{"aps", Payload({{"alert", V::String("Hello")}})}}), "Hello", true, 0, ""},
        {"alert dictionary", Payload({{"aps", Payload({{"alert", Payload({{"body", V::String("B")}, {"show-view", V::Boolean(false)}})}})}}),
         "B", false, 0, ""},
        {"show-view as text", Payload({{"aps", Payload({{"alert", Payload({{"show-view", V::String("YES")}})}})}}), "", true, 0, ""},
        {"show-view zero", Payload({{"aps", Payload({{"alert", Payload({{"show-view", V::Number(0)}})}})}}), "", false, 0, ""},
        {"badge and sound", Payload({{"aps", Payload({{"badge", V::Number(7)}, {"sound", V::String("ping.caf")}})}}), "", true, 7, "ping.caf"},
        {"badge as text", Payload({{"aps", Payload({{"badge", V::String(" 12abc")}})}}), "", true, 12, ""},
        {"numeric alert", Payload({{"aps", Payload({{"alert", V::Number(42)}})}}), "42", true, 0, ""},
        {"aps not a dictionary", Payload({{"aps", V::String("x")}}), "", true, 0, ""},
        {"empty", Payload({}), "", true, 0, ""},
    };
    for (const auto& c : cases)
    {
        const RemoteNotification n = ParseRemoteNotification(c.payload);
        EXPECT_EQ(c.body, n.alertBody) << c.name;
        EXPECT_EQ(c.hasAction, n.hasAction) << c.name;
        EXPECT_EQ(c.badge, n.badge) << c.name;
        EXPECT_EQ(c.sound, n.soundName) << c.name;
        // No row has a key beside "aps", so there is nothing to collect and userInfo stays null
        // rather than becoming an empty dictionary.
        EXPECT_TRUE(n.userInfo.IsNull()) << c.name;
    }
}

TEST(RemoteNotificationTest, EveryKeyButApsGoesToUserInfoInOrder)
{
    const V payload = Payload({{"level", V::Number(3)},
                               {"aps", Payload({{"alert", V::String("Go")}, {"badge", V::Number(1)}})},
                               {"gift", Payload({{"coins", V::Number(100)}})}});
    // Other tests in the process may already have added records, so only the difference counts.
    const size_t before = GetReceivedRemoteNotifications().size();
    HandleRemoteNotification(payload);
    // Asserted, not just expected, because back() on an empty store would be undefined.
    ASSERT_EQ(before + 1, GetReceivedRemoteNotifications().size());

    const RemoteNotification& n = GetReceivedRemoteNotifications().back();
    EXPECT_EQ("Go", n.alertBody);
    EXPECT_EQ(1, n.badge);
    ASSERT_TRUE(n.userInfo.IsDictionary());
    const V::Entries& entries = n.userInfo.GetEntries();
    // "level" and "gift" stood on either side of "aps" in the payload; they must close up to
    // indexes 0 and 1 in their original order. The indexing below relies on this size.
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ("level", entries[0].first);
    EXPECT_EQ(V::Number(3), entries[0].second);
    EXPECT_EQ("gift", entries[1].first);
    EXPECT_EQ(100, entries[1].second.Find("coins")->IntValue());
    EXPECT_EQ(nullptr, n.userInfo.Find("aps"));
}

TEST(RemoteNotificationTest, OnlyCustomKeysGiveDefaultsAndUserInfo)
{
    // With no "aps" at all, the alert fields take the same defaults as for an empty payload, while
    // the custom keys are still collected.
    const RemoteNotification n = ParseRemoteNotification(Payload({{"a", V::String("x")}, {"b", V::Boolean(true)}}));
    EXPECT_EQ("", n.alertBody);
    EXPECT_TRUE(n.hasAction);
    EXPECT_EQ(0, n.badge);
    ASSERT_TRUE(n.userInfo.IsDictionary());
    EXPECT_EQ(V::String("x"), *n.userInfo.Find("a"));
    EXPECT_EQ(V::Boolean(true), *n.userInfo.Find("b"));
}

TEST(RemoteRegistrationTest, TokenAndErrorKeepTheLastValueReported)
{
    std::vector<uint8_t> token = {0xde, 0xad, 0xbe, 0xef};
    HandleDeviceToken(token);
    token[0] = 0;  // the store holds its own copy
    EXPECT_EQ((std::vector<uint8_t>{0xde, 0xad, 0xbe, 0xef}), GetDeviceToken());
    HandleDeviceToken({1, 2});
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), GetDeviceToken());

    NotificationError described;
    described.hasLocalizedDescription = true;
    described.localizedDescription = "no valid aps-environment";
    HandleRemoteRegistrationError(described);
    EXPECT_EQ("no valid aps-environment", GetRegistrationError());
    // A default-constructed error carries no localized description, so the fixed text replaces the
    // message stored just before.
    HandleRemoteRegistrationError(NotificationError());
    EXPECT_EQ("unknown error", GetRegistrationError());
}

// Time as the scheduler sees it. It lives at namespace scope because TestClock is a plain function
// and has no fixture to read from.
double gNow = 0.0;
double TestClock()
{
    return gNow;
}

// The scheduler is a member, so each test starts with nothing pending; only the store of received
// notifications carries over between tests.
class LocalNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gNow = 1000.0;
        scheduler.SetClock(&TestClock);
        scheduler.SetDeliveryHandler(&HandleLocalNotification);
        // Marks where this test's own deliveries begin in the shared store; StoredBodies reads
        // from here on.
        storedBefore = GetReceivedLocalNotifications().size();
    }
    static LocalNotification At(double date, const char* body)
    {
        LocalNotification n;
        n.fireDate = date;
        n.alertBody = body;
        return n;
    }
    std::vector<std::string> StoredBodies() const
    {
        std::vector<std::string> bodies;
        const auto& stored = GetReceivedLocalNotifications();
        for (size_t i = storedBefore; i < stored.size(); ++i)
            bodies.push_back(stored[i].alertBody);
        return bodies;
    }
    LocalNotificationScheduler scheduler;
    size_t storedBefore = 0;
};

TEST_F(LocalNotificationTest, FireAtTheirDateInDateOrderIntoTheStore)
{
    scheduler.ScheduleLocalNotification(At(1100, "late"));
    scheduler.ScheduleLocalNotification(At(1050, "early"));
    scheduler.ScheduleLocalNotification(At(1100, "late too"));
    LocalNotification cancelled = At(1060, "cancelled");
    scheduler.ScheduleLocalNotification(cancelled);
    scheduler.CancelLocalNotification(cancelled);

    // The clock still reads 1000, before the earliest date of 1050.
    EXPECT_EQ(0, scheduler.FireDueNotifications());
    gNow = 1049.999;
    EXPECT_EQ(0, scheduler.FireDueNotifications());
    // The fire date itself counts as due: 1049.999 delivers nothing, 1050.0 delivers "early".
    gNow = 1050.0;
    EXPECT_EQ(1, scheduler.FireDueNotifications());
    EXPECT_EQ((std::vector<std::string>{"early"}), StoredBodies());
    // Jumping past both remaining dates delivers them in one call. They share the date 1100, so
    // they come out in the order they were scheduled, and "cancelled" at 1060 never appears.
    gNow = 5000.0;
    EXPECT_EQ(2, scheduler.FireDueNotifications());
    EXPECT_EQ((std::vector<std::string>{"early", "late", "late too"}), StoredBodies());
    EXPECT_TRUE(scheduler.GetScheduledLocalNotifications().empty());
    EXPECT_EQ(0, scheduler.FireDueNotifications());
}

TEST_F(LocalNotificationTest, StoredNotificationIsACopyWithAllItsFields)
{
    // 900 lies before the clock's 1000, so a notification scheduled in the past fires on the next
    // call instead of being dropped.
    LocalNotification n = At(900, "past");
    n.soundName = "bell.caf";
    n.applicationIconBadgeNumber = 4;
    n.repeatCalendar = kJapaneseCalendar;
    n.userInfo = V::Dictionary({{"id", V::Number(9)}});
    scheduler.ScheduleLocalNotification(n);
    EXPECT_EQ(1, scheduler.FireDueNotifications());
    // Changing the caller's object after delivery must leave the stored record at "past".
    n.alertBody = "changed";
    ASSERT_EQ(storedBefore + 1, GetReceivedLocalNotifications().size());
    const LocalNotification& stored = GetReceivedLocalNotifications().back();
    EXPECT_EQ("past", stored.alertBody);
    EXPECT_EQ("bell.caf", stored.soundName);
    EXPECT_EQ(4, stored.applicationIconBadgeNumber);
    EXPECT_EQ(6, CalendarIdentifierToNumber(stored.repeatCalendar));
    EXPECT_EQ(9, stored.userInfo.Find("id")->IntValue());
}

TEST_F(LocalNotificationTest, NotificationScheduledWhileDeliveringWaitsForTheNextCall)
{
    // Replaces the handler from SetUp, so it has to call HandleLocalNotification itself for the
    // store to fill. The check on the body keeps the follow-up from scheduling another one.
    scheduler.SetDeliveryHandler([this](const LocalNotification& n) {
        HandleLocalNotification(n);
        if (n.alertBody == "first")
            scheduler.ScheduleLocalNotification(At(0, "follow-up"));
    });
    scheduler.ScheduleLocalNotification(At(10, "first"));
    // The follow-up has date 0 and is due the moment it is scheduled, yet this call returns 1:
    // what a handler adds during delivery is left for the next call.
    EXPECT_EQ(1, scheduler.FireDueNotifications());
    EXPECT_EQ((std::vector<std::string>{"first"}), StoredBodies());
    EXPECT_EQ(1, scheduler.FireDueNotifications());
    EXPECT_EQ((std::vector<std::string>{"first", "follow-up"}), StoredBodies());
}

TEST(CalendarTablesTest, IdentifiersAndNumbersMapBothWays)
{
    // The position in this array is the expected number, so the order matters: kGregorianCalendar
    // is 0, kJapaneseCalendar 6 and kISO8601Calendar 10.
    const char* const identifiers[] = {kGregorianCalendar, kBuddhistCalendar, kChineseCalendar, kHebrewCalendar,
                                       kIslamicCalendar, kIslamicCivilCalendar, kJapaneseCalendar,
                                       kRepublicOfChinaCalendar, kPersianCalendar, kIndianCalendar, kISO8601Calendar};
    for (int number = 0; number < 11; ++number)
    {
        EXPECT_EQ(number, CalendarIdentifierToNumber(identifiers[number])) << identifiers[number];
        EXPECT_EQ(identifiers[number], CalendarNumberToIdentifier(number)) << number;
    }
    // Unknown input gives a sentinel in each direction: -1 for an unlisted identifier, an empty
    // string for a number just outside 0 to 10 on either side.
    EXPECT_EQ(-1, CalendarIdentifierToNumber("coptic"));
    EXPECT_EQ("", CalendarNumberToIdentifier(11));
    EXPECT_EQ("", CalendarNumberToIdentifier(-1));
}
}
