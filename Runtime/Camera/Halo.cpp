/*
 * Draws glowing discs that face the camera and fade out as it comes close. Each Halo enters the
 * HaloManager while it is active and enabled, gets a handle and pushes its position, colour, size
 * and layer mask under that handle whenever they need refreshing. The manager registers itself
 * with the render manager and turns its entries into one triangle strip in camera space, drawn
 * from the dynamic vertex buffer. Handle 0 means that a halo has no entry.
 */
#include "Runtime/Camera/Halo.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

using Vireo::Material;

namespace
{
    const int kSimpleEditorField = 2048;
    const UInt32 kHaloChannels = kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit;
    static_assert(sizeof(HaloVertex) == 24, "position, colour and one texture coordinate");

    PPtr<Material> gHaloMaterial;

    void OnTransformChangedHandler(Object* receiver, int, MessageData&)
    {
        static_cast<Halo*>(receiver)->TransformChanged();
    }

    // The fade's step from two radii (255) down to one radius (0); a NaN depth or size
    // counts as fully faded instead of reaching the integer conversion.
    int FadeStep(float z, float s)
    {
        // z is negative in front of the camera. At z = -1.5 * s the sum is 382.5 - 255 + 0.5 =
        // 128, half way through the fade.
        const float k = std::floor(z * -255.0f / s - 255.0f + 0.5f);
        if (!(k > 0.0f))
            return 0;
        return k > 255.0f ? 255 : int(k);
    }

    // Adding 1 to k makes step 255 keep the colour exactly (c * 256 >> 8), while step 0 gives 0. A
    // channel of 128 at step 128 becomes 64.
    UInt8 Faded(UInt8 c, int k) { return UInt8((int(c) * (k + 1)) >> 8); }
}

IMPLEMENT_CLASS(Halo)
IMPLEMENT_OBJECT_SERIALIZE(Halo)

Halo::Halo(MemLabelId label)
    : Behaviour(label), m_Color(128, 128, 128, 255), m_Size(5.0f), m_Handle(0), m_AddedToManager(false)
{
}

Halo::~Halo() {}

void Halo::InitializeClass()
{
    RegisterMessageTable(ClassID_Halo, kOnTransformChanged, &OnTransformChangedHandler, kMessageParameterInt);
}

void Halo::CleanupClass()
{
    gHaloMaterial = PPtr<Material>();
}

template<class TransferFunction>
void Halo::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Color, "m_Color", kSimpleEditorField);
    transfer.Transfer(m_Size, "m_Size", kSimpleEditorField);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

bool Halo::IsActiveAndEnabled() const
{
    const GameObject* go = GetGameObjectPtr();
    return GetEnabled() && go != nullptr && go->IsActive();
}

// Acts only when the wanted state differs from the flag, so repeated calls neither add a second
// entry nor delete one twice.
void Halo::UpdateRegistration()
{
    const bool now = IsActiveAndEnabled();
    if (now && !m_AddedToManager)
    {
        m_AddedToManager = true;
        AddToManager();
    }
    else if (!now && m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Halo::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading or activation is what enters a halo into the manager, as for lights.
    if (m_AddedToManager && (mode & 1) == 0)
        UpdateHalo();
    else
        UpdateRegistration();
    // The result is dropped: the call makes the shared material ahead of the first drawing.
    GetHaloMaterial();
}

void Halo::SetEnabled(bool enabled)
{
    Super::SetEnabled(enabled);
    UpdateRegistration();
}

void Halo::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Tests the flag rather than IsActiveAndEnabled, so the entry goes whatever the object reports
    // at this moment.
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Halo::OnOwnerDestroying()
{
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void Halo::AddToManager()
{
    HaloManager* manager = GetHaloManager();
    m_Handle = manager != nullptr ? manager->AddHalo() : 0;
    // AddHalo fills the new entry with placeholders, so the real values must follow at once.
    // Without a manager the handle is 0 and this call does nothing.
    UpdateHalo();
}

void Halo::RemoveFromManager()
{
    // The manager may already be gone; the handle is cleared in either case.
    if (HaloManager* manager = GetHaloManager())
        manager->DeleteHalo(m_Handle);
    m_Handle = 0;
}

void Halo::TransformChanged()
{
    UpdateHalo();
}

void Halo::UpdateHalo()
{
    HaloManager* manager = GetHaloManager();
    GameObject* go = GetGameObjectPtr();
    const Transform* t = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    if (m_Handle == 0 || manager == nullptr || t == nullptr)
        return;
    manager->UpdateHalo(m_Handle, t->GetPosition(), m_Color, m_Size, int(go->GetLayerMask()));
}

IMPLEMENT_CLASS(HaloManager)
IMPLEMENT_OBJECT_SERIALIZE(HaloManager)

HaloManager::HaloManager(MemLabelId label) : LevelGameManager(label), m_Halos(kMemRenderer), m_Registered(false) {}

HaloManager::~HaloManager()
{
    // The render manager may have been freed earlier, hence the pointer that can be null.
    if (m_Registered)
        if (RenderManager* render = GetRenderManagerPtr())
            render->RemoveCameraRenderable(this);
}

template<class TransferFunction>
void HaloManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void HaloManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Waking can happen more than once, but the manager must enter the render queue a single time.
    if (!m_Registered)
    {
        GetRenderManager().AddCameraRenderable(kRenderQueue, this);
        m_Registered = true;
    }
}

int HaloManager::AddHalo()
{
    HaloEntry entry;
    entry.position = Vector3f(0, 0, 0);
    entry.color = ColorRGBA32(0, 0, 0, 255);
    entry.size = 1.0f;
    entry.layerMask = 1;
    // Entries stay in ascending handle order, so last + 1 is unused and never 0. Deleting the last
    // of 1, 2, 3 makes 3 available again, so an owner must forget its handle on deletion, as
    // RemoveFromManager does.
    entry.handle = m_Halos.empty() ? 1 : m_Halos.back().handle + 1;
    m_Halos.push_back(entry);
    return entry.handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, const ColorRGBA32& color, float size, int layerMask)
{
    // An unknown handle changes nothing.
    for (HaloEntry& e : m_Halos)
        if (e.handle == handle)
        {
            e.position = position;
            e.color = color;
            e.size = size;
            e.layerMask = layerMask;
            return;
        }
}

void HaloManager::DeleteHalo(int handle)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].handle == handle)
        {
            // Erasing keeps the order; moving the last entry into the gap would break the handle
            // rule in AddHalo.
            m_Halos.erase(m_Halos.begin() + i);
            return;
        }
}

int HaloManager::BuildHaloVertices(const Matrix4x4f& worldToCamera, UInt32 cullingMask, int count, HaloVertex* out) const
{
    // Eight points around a square, each as x and y offsets in radii followed by u and v, where u
    // = (x + 1) / 2 and v = (y + 1) / 2.
    static const float kRing[8][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0},   {0, -1, 0.5f, 0}, {1, -1, 1, 0},
                                      {1, 0, 1, 0.5f},  {1, 1, 1, 1},     {0, 1, 0.5f, 1},  {-1, 1, 0, 1}};
    int written = 0;
    HaloVertex* v = out;
    for (int i = 0; i < count; ++i)
    {
        const HaloEntry& e = m_Halos[i];
        const Vector3f p = worldToCamera.MultiplyPoint3(e.position);
        const float s = e.size;
        // Skips halos behind the camera or less than one radius in front of it, and those on
        // layers the camera does not show. The output has no gaps, because v advances only for
        // halos that are written.
        if (p.z > -s || (UInt32(e.layerMask) & cullingMask) == 0)
            continue;
        ColorRGBA32 c = e.color;
        // Negated so that a NaN depth also takes the fading branch.
        if (!(p.z <= -2.0f * s))
        {
            const int k = FadeStep(p.z, s);
            c = ColorRGBA32(Faded(c.r, k), Faded(c.g, k), Faded(c.b, k), Faded(c.a, k));
        }
        // The centre is pulled a third of the size towards the camera, making a shallow cone: size
        // 3 at depth -10 puts it at -9.001.
        const HaloVertex centre = {Vector3f(p.x, p.y, p.z + 0.333f * s), c, 0.5f, 0.5f};
        *v++ = centre;
        *v++ = centre;
        // The ninth step returns to the first ring point and closes the fan. With two centres
        // before and one after, a halo takes 2 + 18 + 1 = 21 vertices, which kVerticesPerHalo must
        // match. The repeated centres give triangles without area, which join neighbouring halos
        // invisibly in one strip.
        for (int r = 0; r < 9; ++r)
        {
            const float* ring = kRing[r % 8];
            *v++ = HaloVertex{Vector3f(p.x + ring[0] * s, p.y + ring[1] * s, p.z), c, ring[2], ring[3]};
            *v++ = centre;
        }
        *v++ = centre;
        ++written;
    }
    return written;
}

void HaloManager::RenderHalos(bool flag)
{
    if (flag || m_Halos.empty() || !HasGfxDevice())
        return;
    Material* material = GetHaloMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (shader == nullptr || camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    // Beyond kMaxHalos only the earliest entries in the list are considered.
    const int n = int(m_Halos.size()) < kMaxHalos ? int(m_Halos.size()) : int(kMaxHalos);
    void* vertices = nullptr;
    void* indices = nullptr;
    // Reserves room for all n halos, as culling happens only while the vertices are written.
    if (!vbo.ReserveChunk(kHaloChannels, UInt32(n * kVerticesPerHalo), 0, kDrawTriangleStrip, &vertices, &indices))
        return;
    const int drawn = BuildHaloVertices(camera->GetWorldToCameraMatrix(), camera->GetCullingMask(), n,
                                        static_cast<HaloVertex*>(vertices));
    // Commits even when nothing was drawn, so the reservation is closed before the return.
    vbo.CommitChunk(UInt32(drawn * kVerticesPerHalo), 0);
    if (drawn == 0)
        return;
    // Copied by value, because the matrices are changed below and must be put back afterwards.
    float world[16], view[16];
    for (int i = 0; i < 16; ++i)
    {
        world[i] = device.GetWorldMatrix()[i];
        view[i] = device.GetViewMatrix()[i];
    }
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in camera space; the camera's view matrix would transform them a
    // second time.
    device.SetViewMatrix(identity.GetPtr());
    if (const VertexChannelMap* channels = material->SetPassWithShader(0, shader, shader->GetActiveSubShaderIndex()))
        vbo.RenderChunk(*channels);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

HaloManager* GetHaloManager()
{
    GameManager* manager = GetManagerPtrFromTable(ManagerContext::kHaloManager);
    // The table holds plain GameManager pointers, so the class is checked before the cast; an
    // empty slot gives null.
    return manager != nullptr && manager->IsDerivedFrom(ClassID_HaloManager) ? static_cast<HaloManager*>(manager) : nullptr;
}

Material* GetHaloMaterial()
{
    if (Material* material = gHaloMaterial.Get())
        return material;
    // A failed lookup is not remembered, so later calls try again.
    Object* found = FindBuiltinResource(ClassID_Shader, "Internal-Halo.shader");
    if (found == nullptr || !found->IsDerivedFrom(ClassID_Shader))
        return nullptr;
    Material* material = Material::CreateMaterial(static_cast<Shader*>(found), kHideAndDontSave);
    gHaloMaterial = material;
    return material;
}

void RegisterHaloClasses()
{
    SetEngineClassCallbacks(ClassID_Halo, &Halo::RegisterClass, &Halo::InitializeClass, nullptr, &Halo::CleanupClass);
    // The manager needs no class start-up: it enters the render queue in AwakeAfterLoad.
    SetEngineClassCallbacks(ClassID_HaloManager, &HaloManager::RegisterClass, nullptr, nullptr, nullptr);
}
