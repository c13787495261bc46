/*
 * Starts the class model and a null graphics device once per process, then gives each test its own
 * time and physics managers in the manager table. Make, MakeGameObject and MakeTexture record the
 * instance ID of what they create in m_Made, and TearDown destroys what is still loaded from that
 * list before the managers go. Add records nothing, so a component relies on its game object being
 * torn down.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Terrain/TerrainChangeProbe.h"
#include "Tests/Support/EngineClassModel.h"

// The engine's class model with every class initialised, as the player starts it, and a
// physics manager per test; objects made through the fixture are destroyed after each test.
class TerrainTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // SetUpTestSuite runs once for each suite built on this fixture, so the flag limits the
        // engine start to the first of them.
        static bool started = false;
        if (!started)
        {
            started = true;
            StartEngineClassModel([] { TerrainChangeProbe::RegisterClass(); },
                                  [] {
                                      Object::RunClassInitializers();
                                      TerrainChangeProbe::InitializeClass();
                                  });
            // Textures upload and shaders take their states from a device that lasts the process.
            static GfxDevice* lasting = CreateNullGfxDevice();
            SetGfxDevice(lasting);
        }
    }
    void SetUp() override
    {
        time = static_cast<TimeManager*>(Object::CreateObjectOfClass(ClassID_TimeManager, 0, kMemManager, kCreateObjectDefault));
        SetManagerInTable(ManagerContext::kTimeManager, time);
        physics = static_cast<PhysicsManager*>(Object::CreateObjectOfClass(ClassID_PhysicsManager, 0, kMemManager, kCreateObjectDefault));
        SetManagerInTable(ManagerContext::kPhysicsManager, physics);
        physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        // Fifty fixed steps make one simulated second.
        time->SetFixedDeltaTime(0.02f);
    }
    void TearDown() override
    {
        // Newest first. The list holds IDs, not pointers, so an object that a test has already
        // destroyed is no longer found and is skipped.
        for (auto it = m_Made.rbegin(); it != m_Made.rend(); ++it)
            if (Object* o = Object::FindLoadedObject(*it))
            {
                if (o->IsDerivedFrom(ClassID_GameObject))
                    DestroyObjectHighLevel(o, true);
                else
                    Object::DestroyObject(o);
            }
        m_Made.clear();
        // Each manager leaves the table before it is destroyed, so the table does not keep a
        // pointer to a dead object. Physics goes first, the reverse of SetUp.
        SetManagerInTable(ManagerContext::kPhysicsManager, nullptr);
        Object::DestroyObject(physics);
        SetManagerInTable(ManagerContext::kTimeManager, nullptr);
        Object::DestroyObject(time);
    }

    template<class T>
    T* Make()
    {
        T* o = static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        o->Reset();
        m_Made.push_back(o->GetInstanceID());
        return o;
    }

    GameObject& MakeGameObject(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* go = CreateGameObject(name, "Transform", nullptr);
        m_Made.push_back(go->GetInstanceID());
        go->QueryComponent<Transform>()->SetPosition(position);
        return *go;
    }

    template<class T>
    T& Add(GameObject& go)
    {
        return *static_cast<T*>(AddComponent(go, T::GetClassIDStatic()));
    }

    // An RGBA32 texture of the given texels (row after row), mip maps of its own when asked.
    Texture2D* MakeTexture(int width, int height, const std::vector<ColorRGBA32>& texels, bool mipMaps = false)
    {
        Texture2D* texture = CreateTexture2DFromCode(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
        m_Made.push_back(texture->GetInstanceID());
        texture->InitTexture(width, height, kTexFormatRGBA32, mipMaps ? Texture2D::kMipmapMask : 0, 1);
        // Copies width * height * 4 bytes, 32 for a 4 x 2 texture, so a non-empty vector must hold
        // at least width * height texels. Only the start of the image data is written, and an
        // empty vector skips the copy.
        if (!texels.empty())
            std::memcpy(texture->GetRawImageData(), texels.data(), size_t(width) * size_t(height) * 4);
        return texture;
    }

    // A flat heightmap of w x h samples.
    static void SetGrid(TerrainData& terrain, int w, int h, const Vector3f& scale)
    {
        Heightmap& map = terrain.GetHeightmap();
        map.m_Width = w;
        map.m_Height = h;
        map.m_Scale = scale;
        // Replaces all earlier samples; a 3 x 2 grid gets six zeros. The size fields above must
        // agree with this count.
        map.m_Heights.assign(size_t(w) * size_t(h), 0);
    }

    TimeManager* time = nullptr;
    PhysicsManager* physics = nullptr;
    std::vector<int> m_Made;
};
