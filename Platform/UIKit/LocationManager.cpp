#include "Platform/UIKit/LocationManager.h"

void LocationManager::DeliverLocation(const Location& location)
{
    const Location previous = m_HasLocation ? m_Location : Location();
    m_Location = location;
    m_HasLocation = true;
    if (m_Delegate)
        m_Delegate->DidUpdateToLocation(*this, location, previous);
}

void LocationManager::DeliverHeading(const Heading& heading)
{
    if (m_Delegate)
        m_Delegate->DidUpdateHeading(*this, heading);
}

void LocationManager::DeliverFailure(const LocationError& error)
{
    if (m_Delegate)
        m_Delegate->DidFailWithError(*this, error);
}
