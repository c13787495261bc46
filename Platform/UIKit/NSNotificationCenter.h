#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Platform/UIKit/UIGeometry.h"

// Named notifications delivered synchronously, on the posting thread (the main thread in the
// shell), to every observer of the name whose sender filter is null or the sender.
struct NSNotification
{
    std::string name;
    const void* object = nullptr;
    // The user information the shell reads: rectangles by key (keyboard frames). Empty means
    // the notification carries no user information.
    std::map<std::string, CGRect> userInfo;
};

class NSNotificationCenter
{
public:
    typedef std::function<void(const NSNotification&)> Handler;
    typedef int ObserverToken;

    static NSNotificationCenter& defaultCenter();

    // sender null: any sender. The token removes the observer again.
    ObserverToken addObserver(const std::string& name, const void* sender, Handler handler);
    void removeObserver(ObserverToken token);

    void postNotification(const NSNotification& notification);
    void postNotificationName(const std::string& name, const void* object);

private:
    struct Observer
    {
        ObserverToken token;
        std::string name;
        const void* sender;
        Handler handler;
    };
    std::vector<Observer> m_Observers;
    ObserverToken m_NextToken = 1;
};

// Names posted by the platform layer.
extern const char* const UIScreenDidConnectNotification;
extern const char* const UIScreenDidDisconnectNotification;
