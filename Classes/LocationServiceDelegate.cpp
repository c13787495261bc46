/*
 * Records the state of the location and heading services and forwards each reported reading to the
 * engine's device information. The delegate callbacks write the two statuses, the getters read
 * them, and the reset puts statuses and settings back to their start values.
 */
#include "Classes/LocationServiceDelegate.h"

#include "Classes/MotionSensors.h"
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"

namespace
{
    int gLocationStatus = kLocationServiceStopped;
    int gHeadingStatus = kLocationServiceStopped;
    float gDesiredAccuracy = float(kLocationAccuracyKilometer);
    float gDistanceFilter = 500.0f;
}

int GetLocationStatus()
{
    return gLocationStatus;
}

int GetHeadingStatus()
{
    return gHeadingStatus;
}

float GetDesiredLocationAccuracy()
{
    return gDesiredAccuracy;
}

float GetLocationDistanceFilter()
{
    return gDistanceFilter;
}

void ResetLocationServiceState()
{
    gLocationStatus = kLocationServiceStopped;
    gHeadingStatus = kLocationServiceStopped;
    gDesiredAccuracy = float(kLocationAccuracyKilometer);
    gDistanceFilter = 500.0f;
}

void LocationServiceDelegate::DidUpdateToLocation(LocationManager&, const Location& location, const Location&)
{
    // The status follows the latest callback, so an update that arrives after a failure turns 3
    // back into 2.
    gLocationStatus = kLocationServiceRunning;
    SetLastLocation(location.timestamp, float(location.latitude), float(location.longitude), float(location.altitude),
                    float(location.horizontalAccuracy), float(location.verticalAccuracy));
}

void LocationServiceDelegate::DidUpdateHeading(LocationManager&, const Heading& heading)
{
    gHeadingStatus = kLocationServiceRunning;
    // Read once, so that the raw vector and both headings are turned by the same orientation even
    // if it changes meanwhile.
    const int orientation = GetSensorContentOrientation();
    float raw[3] = {float(heading.x), float(heading.y), float(heading.z)};
    CorrectVectorForOrientation(raw, orientation);
    SetLastHeading(CorrectHeadingForOrientation(float(heading.magneticHeading), orientation),
                   CorrectHeadingForOrientation(float(heading.trueHeading), orientation), raw[0], raw[1], raw[2],
                   heading.timestamp);
}

bool LocationServiceDelegate::ShouldDisplayHeadingCalibration(LocationManager&)
{
    return false;
}

void LocationServiceDelegate::DidFailWithError(LocationManager&, const LocationError&)
{
    // The error is not examined: one failure marks both services, even one that never reported. A
    // later update restores only its own status.
    gLocationStatus = kLocationServiceFailed;
    gHeadingStatus = kLocationServiceFailed;
}
