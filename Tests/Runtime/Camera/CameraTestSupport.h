#pragma once

#include <functional>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"

class GfxDevice;
class TestRenderer;

enum { ClassID_WillRenderProbe = 214 };

// Handles "OnWillRenderObject" as a script would: runs the test's action with its game object.
class WillRenderProbe : public Component
{
    REGISTER_DERIVED_CLASS(WillRenderProbe, Component)
public:
    explicit WillRenderProbe(MemLabelId label) : Component(label) {}
    UInt32 GetSupportedMessages() override { return kHasOnWillRenderObject; }
    static void InitializeClass();
    static std::function<void(GameObject&)>& Action();
    static int& Calls();
};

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
    // A game object with a registered test renderer of unit half-size (the flush has run).
    TestRenderer& MakeRenderer(const char* name, const Vector3f& position, int layer = 0,
                               const Vector3f& scale = Vector3f(1, 1, 1));

    std::vector<int> made;
    GfxDevice* device = nullptr;
    GfxDevice* previousDevice = nullptr;
};

std::vector<UInt8> WriteCameraObject(Object& object);
bool ReadCameraObject(Object& object, const std::vector<UInt8>& bytes);
