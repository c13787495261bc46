#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"

class VBO;

// One queued skinning job of the device's group: complete here so that the device's table of
// them is made and freed as an array of this type.
struct GfxDevice::SkinJob
{
    SkinMeshInfo info;
    VBO* vbo;
};
