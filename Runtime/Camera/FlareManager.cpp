/*
 * Keeps one table of lens flares for the process and, for each registered camera, a faded
 * brightness per flare, then draws the flares as quads in view space. FlareLayer registers its
 * camera while it is enabled and its game object is active; users of the table take a slot with
 * AddFlare, fill it with UpdateFlare and give it up with DeleteFlare. RenderFlares first runs
 * UpdateVisibility, which moves the current camera's brightness values towards 0 or 1, then hands
 * the lit flares to DrawFlare. A slot's index is shared by the record list and the cameras'
 * brightness lists, so these have to grow together.
 */
#include "Runtime/Camera/FlareManager.h"

#include <cmath>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/ColorConversions.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"

using Vireo::Material;

namespace
{
    // Written straight into the dynamic vertex buffer, so its layout has to match kFlareChannels:
    // 12 bytes of position, 4 of colour and 8 of texture coordinate, with no padding.
    struct FlareVertex
    {
        Vector3f position;
        ColorRGBA32 color;
        float u, v;
    };
    static_assert(sizeof(FlareVertex) == 24, "position, colour and one texture coordinate");
    const UInt32 kFlareChannels = kChannelVertexBit | kChannelColorBit | kChannelTexCoord0Bit;

    // Borrowed from whoever installs it; nothing here deletes it.
    IFlareRaycast* gFlareRaycast = nullptr;
    // Owned: made on demand by GetFlareManager and deleted in FlareLayer::CleanupClass.
    FlareManager* gFlareManager = nullptr;
    PPtr<Material> gFlareMaterial;

    FastPropertyName FlareTexture()
    {
        static const FastPropertyName name("_FlareTexture");
        return name;
    }

    // Turns a record's stored ID back into the asset at draw time. The class is checked before the
    // cast, so an ID of 0 or an object of another class gives null and the flare is skipped.
    Flare* ResolveFlare(int instanceID)
    {
        Object* o = instanceID != 0 ? InstanceIDToObject(instanceID) : nullptr;
        return o != nullptr && o->IsDerivedFrom(ClassID_Flare) ? static_cast<Flare*>(o) : nullptr;
    }

    ColorRGBA32 ToColor32(const ColorRGBAf& c)
    {
        return ColorRGBA32(NormalizedToByte(c.r), NormalizedToByte(c.g), NormalizedToByte(c.b), NormalizedToByte(c.a));
    }

    // Both ends are excluded, and a NaN fails the comparisons, so it counts as outside.
    bool StrictlyInside01(float v) { return v > 0.0f && v < 1.0f; }
}

IFlareRaycast* GetFlareRaycastInterface() { return gFlareRaycast; }
void SetFlareRaycastInterface(IFlareRaycast* raycast) { gFlareRaycast = raycast; }

IMPLEMENT_CLASS(FlareLayer)
IMPLEMENT_OBJECT_SERIALIZE(FlareLayer)

FlareLayer::FlareLayer(MemLabelId label) : Behaviour(label), m_AddedToManager(false), m_CameraInstanceID(0) {}

FlareLayer::~FlareLayer() {}

// The registration flag and the camera ID are run-time state and are not written;
// UpdateRegistration sets them again after loading.
template<class TransferFunction>
void FlareLayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

void FlareLayer::InitializeClass()
{
    // Makes the property name at class start-up instead of during the first draw.
    FlareTexture();
}

void FlareLayer::CleanupClass()
{
    delete gFlareManager;
    gFlareManager = nullptr;
    gFlareMaterial = PPtr<Material>();
}

// Acts on changes alone: the flag remembers the last state, so repeated calls with nothing changed
// neither add the camera twice nor reset its fades.
void FlareLayer::UpdateRegistration()
{
    const GameObject* go = GetGameObjectPtr();
    const bool now = GetEnabled() && go != nullptr && go->IsActive();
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

void FlareLayer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateRegistration();
}

void FlareLayer::SetEnabled(bool enabled)
{
    Super::SetEnabled(enabled);
    UpdateRegistration();
}

// Removes without asking UpdateRegistration, whose answer depends on what the enabled and active
// states report at this moment. The flag is cleared first, so a later OnOwnerDestroying does
// nothing more.
void FlareLayer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

void FlareLayer::OnOwnerDestroying()
{
    if (m_AddedToManager)
    {
        m_AddedToManager = false;
        RemoveFromManager();
    }
}

// Without a camera beside it the layer registers nothing, and the ID stays 0, which
// RemoveFromManager takes as nothing to remove.
void FlareLayer::AddToManager()
{
    if (Camera* camera = QueryComponent<Camera>())
    {
        m_CameraInstanceID = camera->GetInstanceID();
        GetFlareManager().AddCamera(*camera);
    }
}

void FlareLayer::RemoveFromManager()
{
    // By the instance ID kept at adding: the camera may already be on its way out.
    if (gFlareManager != nullptr && m_CameraInstanceID != 0)
        gFlareManager->RemoveCamera(m_CameraInstanceID);
    m_CameraInstanceID = 0;
}

// Hands out the lowest free slot, or a new one at the end. With slots 0 to 2 and slot 1 deleted it
// returns 1; with all three in use it returns 3. The index stays valid until DeleteFlare, because
// slots are not moved.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
        if (!m_Flares[i].used)
        {
            // The default record ignores all layers, so UpdateVisibility passes over the slot
            // until UpdateFlare has filled it. The old brightness is zeroed below, or the new
            // flare would start as bright as the deleted one.
            m_Flares[i] = FlareRecord();
            for (std::map<int, std::vector<float> >::value_type& camera : m_Brightness)
                camera.second[i] = 0.0f;
            return int(i);
        }
    m_Flares.push_back(FlareRecord());
    for (std::map<int, std::vector<float> >::value_type& camera : m_Brightness)
        camera.second.push_back(0.0f);
    return int(m_Flares.size()) - 1;
}

void FlareManager::UpdateFlare(int index, Flare* flare, const Vector3f& position, bool infinite, float brightness,
                               const ColorRGBAf& color, int layerMask, int ignoreLayers)
{
    if (index < 0 || size_t(index) >= m_Flares.size())
        return;
    FlareRecord& r = m_Flares[index];
    // The ID is kept instead of the pointer, so the record does not hold on to an asset that may
    // go away; 0 stands for no flare.
    r.flare = flare != nullptr ? flare->GetInstanceID() : 0;
    r.position = position;
    r.infinite = infinite;
    r.brightness = brightness;
    r.color = color;
    r.layerMask = layerMask;
    r.ignoreLayers = ignoreLayers;
}

// Marks the slot free without erasing it, since erasing would shift the indices other users hold.
void FlareManager::DeleteFlare(int index)
{
    if (index >= 0 && size_t(index) < m_Flares.size())
        m_Flares[index].used = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    // Starts the camera with one zero per existing slot, so its flares fade in. Adding a camera
    // again also restarts its fades.
    m_Brightness[camera.GetInstanceID()].assign(m_Flares.size(), 0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_Brightness.erase(camera.GetInstanceID());
}

float FlareManager::GetBrightness(const Camera& camera, int index) const
{
    std::map<int, std::vector<float> >::const_iterator it = m_Brightness.find(camera.GetInstanceID());
    if (it == m_Brightness.end() || index < 0 || size_t(index) >= it->second.size())
        return -1.0f;
    return it->second[index];
}

// Works out a target of 0 or 1 for each flare of the current camera and steps the stored
// brightness towards it. The cheap tests for depth and viewport come first, so a ray is cast only
// for flares that pass them.
void FlareManager::UpdateVisibility()
{
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (camera == nullptr)
        return;
    std::map<int, std::vector<float> >::iterator found = m_Brightness.find(camera->GetInstanceID());
    if (found == m_Brightness.end())
        return;
    std::vector<float>& brightness = found->second;
    // A full fade in takes a third of a second and a full fade out two thirds. At a delta of 0.02
    // s the steps are 0.06 up and 0.03 down.
    const float speed = 3.0f * GetCameraFrameValues().deltaTime;
    const float fadeOut = speed * 0.5f;
    const float farPlane = camera->GetFar();
    const Vector3f origin = camera->GetPosition();
    IFlareRaycast* raycast = gFlareRaycast;
    for (size_t i = 0; i < m_Flares.size() && i < brightness.size(); ++i)
    {
        const FlareRecord& r = m_Flares[i];
        // The flare needs a layer that it does not ignore: mask 6 with ignored layers 2 leaves 4
        // and is handled, while ignoring all layers leaves 0. A skipped flare keeps its brightness
        // as it is.
        if (!r.used || (r.layerMask & ~r.ignoreLayers) == 0)
            continue;
        float target = 1.0f;
        Vector3f v;
        if (!r.infinite)
        {
            v = camera->WorldToViewportPoint(r.position);
            // The negated test also sends a NaN depth to the hidden side.
            if (!(v.z < farPlane))
                target = 0.0f;
        }
        else
        {
            // Either side of the camera along the direction lands on the same viewport point.
            v = camera->WorldToViewportPoint(origin + r.position);
        }
        if (!StrictlyInside01(v.x) || !StrictlyInside01(v.y))
            target = 0.0f;
        if (target > 0.0f && raycast != nullptr)
        {
            Vector3f direction;
            float distance;
            if (r.infinite)
            {
                // An infinite flare stores the direction of its light, so the ray runs against it,
                // over a fixed length in place of a distance to the light.
                direction = -r.position;
                distance = 10000.0f;
            }
            else
            {
                direction = r.position - origin;
                distance = Magnitude(direction);
            }
            const float length = Magnitude(direction);
            // A camera exactly at the light has no direction to cast along; the length test avoids
            // dividing by zero and leaves the flare visible. Colliders on the ignored layers are
            // masked out of the ray.
            if (length > 0.0f && raycast->RaycastAny(Ray(origin, direction / length), distance, ~r.ignoreLayers))
                target = 0.0f;
        }
        float& b = brightness[i];
        // Clamped at the target, so a step cannot overshoot: 0.98 plus 0.06 ends at 1.
        if (target > b)
            b = std::min(b + speed, 1.0f);
        else if (target < b)
            b = std::max(b - fadeOut, 0.0f);
    }
}

void FlareManager::RenderFlares()
{
    Material* material = GetFlareMaterial();
    Shader* shader = material != nullptr ? material->GetShader() : nullptr;
    Camera* camera = GetRenderManager().GetCurrentCameraPtr();
    if (shader == nullptr || camera == nullptr || !HasGfxDevice())
        return;
    const float nearPlane = camera->GetNear();
    UpdateVisibility();
    std::map<int, std::vector<float> >::const_iterator found = m_Brightness.find(camera->GetInstanceID());
    if (found == m_Brightness.end())
        return;
    const std::vector<float>& brightness = found->second;

    GfxDevice& device = GetGfxDevice();
    // Copied by value, because the matrices are changed below and have to be put back afterwards.
    float world[16], view[16];
    for (int i = 0; i < 16; ++i)
    {
        world[i] = device.GetWorldMatrix()[i];
        view[i] = device.GetViewMatrix()[i];
    }
    Matrix4x4f identity;
    identity.SetIdentity();
    // The quads' corners are computed in view space, so the view transform must not be applied to
    // them a second time.
    device.SetViewMatrix(identity.GetPtr());
    const Matrix4x4f& W = camera->GetWorldToCameraMatrix();
    Texture* previous = nullptr;
    const VertexChannelMap* channels = nullptr;
    for (size_t i = 0; i < m_Flares.size() && i < brightness.size(); ++i)
    {
        const FlareRecord& r = m_Flares[i];
        const float b = brightness[i];
        Flare* flare = r.used && b > 0.0f ? ResolveFlare(r.flare) : nullptr;
        if (flare == nullptr)
            continue;
        // For an infinite flare, a point two near-plane distances from the camera, towards the
        // light, for a direction of unit length. MultiplyVector3 leaves out the camera's
        // translation, since this is an offset and not a place.
        const Vector3f p = r.infinite ? W.MultiplyVector3(r.position * (-2.0f * nearPlane)) : W.MultiplyPoint3(r.position);
        Texture* texture = flare->GetTexture();
        if (texture == nullptr)
            continue;
        // Neighbouring flares with the same texture share one pass set-up. The texture goes into
        // the global properties first, so that the pass picks it up.
        if (texture != previous || channels == nullptr)
        {
            Glazework::GetGlobalProperties().SetTexture(FlareTexture(), texture);
            channels = material->SetPassWithShader(0, shader, shader->GetActiveSubShaderIndex());
            previous = texture;
        }
        if (channels != nullptr)
            DrawFlare(*flare, p, b * r.brightness, r, *channels);
    }
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

// Builds one quad per element in a single chunk. p is the light in view space, and the elements
// are strung along the line from it through the view axis.
void FlareManager::DrawFlare(Flare& flare, const Vector3f& p, float brightness, const FlareRecord& record,
                             const VertexChannelMap& channels)
{
    float hx, hy;
    flare.GetHalfTexel(hx, hy);
    // The unit direction from the screen centre to the light, used by rotating quads. Near the
    // centre there is no usable direction, so it stays (1, 0) and the division is avoided.
    float dx = 1.0f, dy = 0.0f;
    const float d2 = p.x * p.x + p.y * p.y;
    if (d2 > 0.00001f)
    {
        const float d = std::sqrt(d2);
        dx = p.x / d;
        dy = p.y / d;
    }
    float B = brightness;
    if (flare.GetUseFog())
        if (RenderSettings* settings = GetRenderSettingsPtr())
            B *= 1.0f - settings->FogAmountAt(p.z);
    const dynamic_array<FlareQuad>& quads = flare.GetQuads();
    if (quads.empty())
        return;
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    const UInt32 count = UInt32(quads.size() * 4);
    if (!vbo.ReserveChunk(kFlareChannels, count, 0, kDrawQuads, &vertices, &indices))
        return;
    FlareVertex* v = static_cast<FlareVertex*>(vertices);
    const int layout = flare.GetTextureLayout();
    for (const FlareQuad& q : quads)
    {
        float ul, ur, va, vb;
        GetFlareImageRect(layout, q.m_ImageIndex, hx, hy, ul, ur, va, vb);
        // Growing with depth cancels the perspective division, so the size on screen stays the
        // same: size 10 gives 0.5 in magnitude at depth 5 and 1 at depth 10. In front of the
        // camera p.z is negative and so is k, which the corner order below relies on to keep the
        // image upright.
        float k = q.m_Size * p.z * 0.01f;
        if (q.m_Zoom)
            k *= B;
        float a = k, b = k;
        if (q.m_Rotate)
        {
            // Turns the square so that one diagonal follows the direction to the light. The factor
            // 1.4 is close to the square root of 2, which keeps the half diagonal about that of
            // the unrotated quad.
            a = dy * 1.4f * k;
            b = dx * 1.4f * k;
        }
        // Position 0 is at the light, 1 at the centre, and larger values lie on the far side: p.x
        // of 0.4 with position 1.5 gives -0.2.
        const float cx = p.x * (1.0f - q.m_Position), cy = p.y * (1.0f - q.m_Position), cz = p.z;
        ColorRGBAf c;
        if (!q.m_UseLightColor)
            c = q.m_Color * B;
        else
        {
            c = ColorRGBAf(q.m_Color.r * record.color.r, q.m_Color.g * record.color.g, q.m_Color.b * record.color.b,
                           q.m_Color.a * record.color.a);
            // m_Fade matters for light-coloured quads alone; quads with a colour of their own were
            // scaled by B above.
            if (q.m_Fade)
                c = c * B;
        }
        // Corners go round the quad in order, as kDrawQuads needs. The image rectangle measures v
        // from the top, hence 1 - v below.
        const ColorRGBA32 color = ToColor32(c);
        *v++ = FlareVertex{Vector3f(cx - b, cy - a, cz), color, ur, 1.0f - va};
        *v++ = FlareVertex{Vector3f(cx + a, cy - b, cz), color, ul, 1.0f - va};
        *v++ = FlareVertex{Vector3f(cx + b, cy + a, cz), color, ul, 1.0f - vb};
        *v++ = FlareVertex{Vector3f(cx - a, cy + b, cz), color, ur, 1.0f - vb};
    }
    vbo.CommitChunk(count, 0);
    vbo.RenderChunk(channels);
}

FlareManager& GetFlareManager()
{
    GetFlareMaterial();
    if (gFlareManager == nullptr)
        gFlareManager = new FlareManager();
    return *gFlareManager;
}

FlareManager* GetFlareManagerPtr() { return gFlareManager; }

// Cached in gFlareMaterial after the first success. When the shader is not found the result is
// null and the next call looks again; RenderFlares then draws nothing.
Material* GetFlareMaterial()
{
    if (Material* material = gFlareMaterial.Get())
        return material;
    Object* found = FindBuiltinResource(ClassID_Shader, "Internal-Flare.shader");
    if (found == nullptr || !found->IsDerivedFrom(ClassID_Shader))
        return nullptr;
    Material* material = Material::CreateMaterial(static_cast<Shader*>(found), kHideAndDontSave);
    gFlareMaterial = material;
    return material;
}

void RegisterFlareLayerClass()
{
    SetEngineClassCallbacks(ClassID_FlareLayer, &FlareLayer::RegisterClass, &FlareLayer::InitializeClass, nullptr,
                            &FlareLayer::CleanupClass);
}
