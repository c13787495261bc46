#pragma once

#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Serialize/SerializeTypes.h"

enum
{
    ClassID_TestRenderer = 211,
    ClassID_VisibilityProbe = 212
};

// A renderer that draws nothing, with local bounds set by the test.
class TestRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(TestRenderer, Renderer)
public:
    explicit TestRenderer(MemLabelId label) : Renderer(label, kRendererMesh), m_Local(Vector3f(0, 0, 0), Vector3f(1, 1, 1)) {}
    void Render(int, const VertexChannelMap&) override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = m_Local; }
    void SetLocalBounds(const AABB& bounds)
    {
        m_Local = bounds;
        BoundsChanged();
    }

private:
    AABB m_Local;
};

// Logs the visibility messages and the renderer's visibility events, in order, into one log:
// "<game object> OnBecameVisible", "<game object> event 0", ...
class VisibilityProbe : public Component
{
    REGISTER_DERIVED_CLASS(VisibilityProbe, Component)
public:
    explicit VisibilityProbe(MemLabelId label) : Component(label) {}
    static void InitializeClass();
    static std::vector<std::string>& Log();
    // Listens to the renderer's events too.
    static void Watch(Renderer& renderer);
};

// The object model with the renderer classes registered and their handlers in the message
// table, as start-up does. Idempotent.
void EnsureRendererTestModel();

// A fresh renderer scene and LOD group manager; every game object made through the fixture is
// destroyed afterwards, and the scene must then be empty.
class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& Make(const char* name, const Vector3f& position = Vector3f(0, 0, 0));
    // A game object at the position with a registered test renderer (the flush has run).
    TestRenderer& MakeRenderer(const char* name, const Vector3f& position = Vector3f(0, 0, 0));
    template<class T> T& Add(GameObject& go) { return *static_cast<T*>(AddByID(go, T::GetClassIDStatic())); }
    Component* AddByID(GameObject& go, int classID);

    std::vector<int> made;
};

std::vector<UInt8> WriteObject(Object& object);
bool ReadObject(Object& object, const std::vector<UInt8>& bytes);
// The fields under the root as "name type size flags", children indented two spaces a level;
// the object part's own m_GameObject subtree is left out.
std::vector<std::string> FieldTree(Object& object);
