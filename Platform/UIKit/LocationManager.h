#pragma once

#include <string>

// Location and compass heading, as a location manager reports them to its delegate. There is
// no positioning hardware: a manager only passes on what it is given to deliver.

// Desired-accuracy values, in metres.
const double kLocationAccuracyBest = -1.0;
const double kLocationAccuracyKilometer = 1000.0;

struct Location
{
    double timestamp;  // seconds since 1970
    double latitude;
    double longitude;
    double altitude;
    double horizontalAccuracy;
    double verticalAccuracy;
};

struct Heading
{
    double magneticHeading;  // degrees
    double trueHeading;
    double x, y, z;          // raw magnetometer, microtesla, device frame
    double timestamp;        // seconds since 1970
};

struct LocationError
{
    int code;
    std::string localizedDescription;
};

class LocationManager;

class LocationManagerDelegate
{
public:
    virtual ~LocationManagerDelegate() {}
    virtual void DidUpdateToLocation(LocationManager& manager, const Location& newLocation, const Location& oldLocation) = 0;
    virtual void DidUpdateHeading(LocationManager& manager, const Heading& heading) = 0;
    virtual bool ShouldDisplayHeadingCalibration(LocationManager& manager) = 0;
    virtual void DidFailWithError(LocationManager& manager, const LocationError& error) = 0;
};

class LocationManager
{
public:
    LocationManager() : m_Delegate(nullptr), m_DesiredAccuracy(kLocationAccuracyBest), m_DistanceFilter(-1.0), m_HasLocation(false), m_Location() {}

    // Not owned.
    void SetDelegate(LocationManagerDelegate* delegate) { m_Delegate = delegate; }
    LocationManagerDelegate* GetDelegate() const { return m_Delegate; }
    void SetDesiredAccuracy(double metres) { m_DesiredAccuracy = metres; }
    double GetDesiredAccuracy() const { return m_DesiredAccuracy; }
    void SetDistanceFilter(double metres) { m_DistanceFilter = metres; }
    double GetDistanceFilter() const { return m_DistanceFilter; }

    // Hand a reading to the delegate, as the positioning service would; the previous
    // location is the last one delivered (zeros before the first).
    void DeliverLocation(const Location& location);
    void DeliverHeading(const Heading& heading);
    void DeliverFailure(const LocationError& error);

private:
    LocationManagerDelegate* m_Delegate;
    double m_DesiredAccuracy;
    double m_DistanceFilter;
    bool m_HasLocation;
    Location m_Location;
};
