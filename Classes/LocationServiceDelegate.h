#pragma once

#include "Platform/UIKit/LocationManager.h"

// Records what a location manager reports into the device information (SetLastLocation,
// SetLastHeading), corrected for the current interface orientation like every sensor value.
// Nothing here creates a location manager or starts location services.
class LocationServiceDelegate : public LocationManagerDelegate
{
public:
    void DidUpdateToLocation(LocationManager& manager, const Location& newLocation, const Location& oldLocation) override;
    void DidUpdateHeading(LocationManager& manager, const Heading& heading) override;
    bool ShouldDisplayHeadingCalibration(LocationManager& manager) override;
    void DidFailWithError(LocationManager& manager, const LocationError& error) override;
};

enum LocationServiceStatus
{
    kLocationServiceStopped = 0,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3
};

// 0 until a delegate callback arrives; 2 after an update, 3 after a failure.
int GetLocationStatus();
int GetHeadingStatus();
// The settings a location manager started for a feature takes.
float GetDesiredLocationAccuracy();
float GetLocationDistanceFilter();

// Start values: both statuses 0, accuracy one kilometre, distance filter 500 m.
void ResetLocationServiceState();
