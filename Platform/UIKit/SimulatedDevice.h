#pragma once

#include <string>

// The devices the shell's stand-in can pretend to be: what the main screen reports (its size
// in points and its scale, so its size in pixels) and the hardware model, from which the
// device generation follows.
struct SimulatedDevice
{
    const char* name;
    float widthPoints;
    float heightPoints;
    float scale;
    const char* hardwareModel;
};

// The table, the 320x480 phone first (the stand-in's default).
const SimulatedDevice* GetSimulatedDevices(int& count);

// Makes the stand-in report the named device; false, with nothing changed, for a name the
// table does not have. An empty name keeps the default.
bool ApplySimulatedDevice(const std::string& name);
