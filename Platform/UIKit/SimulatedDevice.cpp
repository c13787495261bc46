#include "Platform/UIKit/SimulatedDevice.h"

#include "Platform/UIKit/DeviceFacts.h"
#include "Platform/UIKit/ScreenScale.h"
#include "Platform/UIKit/UIScreen.h"

namespace
{
const SimulatedDevice kDevices[] = {
    {"iPhone3GS", 320.0f, 480.0f, 1.0f, "iPhone2,1"},
    {"iPhone4", 320.0f, 480.0f, 2.0f, "iPhone3,1"},
    {"iPad2", 768.0f, 1024.0f, 1.0f, "iPad2,1"},
};
}

const SimulatedDevice* GetSimulatedDevices(int& count)
{
    count = int(sizeof(kDevices) / sizeof(kDevices[0]));
    return kDevices;
}

bool ApplySimulatedDevice(const std::string& name)
{
    if (name.empty())
        return true;
    for (const SimulatedDevice& device : kDevices)
        if (name == device.name)
        {
            UIScreen::SetMainScreenSize(device.widthPoints, device.heightPoints);
            SetMainScreenScale(device.scale);
            DeviceFacts::Current().SetHardwareModel(device.hardwareModel);
            return true;
        }
    return false;
}
