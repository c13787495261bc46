/*
 * Holds observers in registration order and calls the matching ones, in that order, before a post
 * returns. Each observer is known by a token from a rising counter, since its position in the
 * vector shifts as others are removed.
 */
#include "Platform/UIKit/NSNotificationCenter.h"

const char* const UIScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const UIScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    // Never deleted, so destructors that run at exit can still remove their observers.
    static NSNotificationCenter* center = new NSNotificationCenter();
    return *center;
}

NSNotificationCenter::ObserverToken NSNotificationCenter::addObserver(const std::string& name, const void* sender,
                                                                      Handler handler)
{
    Observer o;
    o.token = m_NextToken++;
    o.name = name;
    o.sender = sender;
    o.handler = std::move(handler);
    m_Observers.push_back(std::move(o));
    return m_Observers.back().token;
}

void NSNotificationCenter::removeObserver(ObserverToken token)
{
    // An unknown or already removed token changes nothing.
    for (size_t i = 0; i < m_Observers.size(); ++i)
    {
        if (m_Observers[i].token == token)
        {
            m_Observers.erase(m_Observers.begin() + i);
            return;
        }
    }
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    // Handlers may add or remove observers: deliver to the observers registered at the post,
    // skipping any removed meanwhile.
    std::vector<ObserverToken> tokens;
    for (const Observer& o : m_Observers)
        if (o.name == notification.name && (o.sender == nullptr || o.sender == notification.object))
            tokens.push_back(o.token);
    for (ObserverToken token : tokens)
    {
        // Each token is looked up afresh, because an earlier handler may have changed the vector.
        for (const Observer& o : m_Observers)
        {
            if (o.token == token)
            {
                // Calling a copy keeps the function alive if the handler removes itself or an
                // addition reallocates the vector. The break then leaves the loop before its
                // iterators are used again.
                Handler handler = o.handler;
                handler(notification);
                break;
            }
        }
    }
}

void NSNotificationCenter::postNotificationName(const std::string& name, const void* object)
{
    NSNotification n;
    n.name = name;
    n.object = object;
    postNotification(n);
}
