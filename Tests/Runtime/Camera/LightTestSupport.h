#pragma once

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Serialize/SerializeTypes.h"

class RenderSettings;
class Texture2D;

// What reached the device's fixed-function lighting.
class LightRecordingDevice : public GfxDeviceNull
{
public:
    void SetLight(int index, const GfxVertexLight& light) override { lights.push_back(std::make_pair(index, light)); }
    void DisableLights(int from) override { disabledFrom.push_back(from); }
    void SetAmbient(const float* a) override { ambient.assign(a, a + 4); }

    std::vector<std::pair<int, GfxVertexLight> > lights;
    std::vector<int> disabledFrom;
    std::vector<float> ambient;
};

// The class model with the lighting classes and their message handlers, a recording device,
// a fresh light manager and the gamma colour space; every object made through the fixture
// is destroyed afterwards, the render-settings slot is emptied and the quality source reset.
class LightTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& MakeGameObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0));
    Light& MakeLight(int type, const Vector3f& position = Vector3f(0, 0, 0), const char* name = "Light");
    Texture2D* MakeTexture2D(int width, int height);
    Texture* MakeCubemap(int size);
    RenderSettings& MakeRenderSettings();
    Object* Track(Object* object);

    LightRecordingDevice device;
    GfxDevice* savedDevice = nullptr;
    GfxCaps savedCaps;
    std::vector<int> made;
};

// A perspective camera at position looking down -Z (no rotation): 60 degrees, aspect 1,
// near 0.3, far 1000, 100 × 100 pixels.
CameraShadowData MakeCameraShadowData(const Vector3f& position, float farClip = 1000.0f);

std::vector<UInt8> WriteLightObject(Object& object);
bool ReadLightObject(Object& object, const std::vector<UInt8>& bytes);
// The top-level fields after those of the base class as "name type" plus " 0x<flags>" when set.
std::vector<std::string> OwnFieldLines(Object& object, int skip);
