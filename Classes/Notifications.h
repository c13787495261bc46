#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "Platform/UIKit/NotificationCenter.h"
#include "Platform/UIKit/NotificationValue.h"

// The engine's store of the notifications the application receives: every local notification
// and remote payload that arrives while it runs or that launched it, the device token of a
// registration for remote notifications and the error of a failed one. Main thread only.

// The engine entry points the application controller forwards to.
void HandleLocalNotification(const LocalNotification& notification);
void HandleRemoteNotification(const NotificationValue& userInfo);
void HandleDeviceToken(const std::vector<uint8_t>& token);
void HandleRemoteRegistrationError(const NotificationError& error);

struct RemoteNotification
{
    std::string alertBody;
    bool hasAction = true;
    int badge = 0;
    std::string soundName;
    NotificationValue userInfo;  // every top-level entry but "aps"; null when there is none
};

// The receivers; the arrays only grow.
void StoreLocalNotification(const LocalNotification& notification);
void StoreRemoteNotification(const NotificationValue& payload);
void StoreDeviceToken(const std::vector<uint8_t>& token);
void StoreRegistrationError(const NotificationError& error);

RemoteNotification ParseRemoteNotification(const NotificationValue& payload);

const std::vector<LocalNotification>& GetReceivedLocalNotifications();
const std::vector<RemoteNotification>& GetReceivedRemoteNotifications();
const std::vector<uint8_t>& GetDeviceToken();
// The last failure's description, "unknown error" when it had none; empty before any.
const std::string& GetRegistrationError();

// The numbers of the repeat-calendar identifiers, -1 / empty for one not in the tables. The
// tables are built once, on first use; identifiers 7 to 10 need system version 4.0 or later.
int CalendarIdentifierToNumber(const std::string& identifier);
std::string CalendarNumberToIdentifier(int number);
