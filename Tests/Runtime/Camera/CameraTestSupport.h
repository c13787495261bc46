#pragma once

#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"

class GfxDevice;

// The object model with the camera classes registered and the camera's message handler in the
// message table. Idempotent.
void EnsureCameraTestModel();

// A fresh render manager with a 200 x 200 window and the null device; every game object made
// through the fixture is destroyed afterwards.
class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& MakeObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0));
    Camera& MakeCamera(const char* name, const Vector3f& position = Vector3f(0, 0, 0), float depth = 0.0f);
    void Destroy(GameObject& go);

    std::vector<int> made;
    GfxDevice* device = nullptr;
    GfxDevice* previousDevice = nullptr;
};

std::vector<UInt8> WriteCameraObject(Object& object);
bool ReadCameraObject(Object& object, const std::vector<UInt8>& bytes);
