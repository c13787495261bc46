/*
 * Keeps a texture's device ID, its sampling settings and the slots bound to it in step. The
 * sampling setters store a value and call ApplySettings, which sends the settings to the device
 * and the mip bias to the slots. The slot list and the index held by each slot must agree, so
 * adding and removing update both. Process-wide limits live in statics and reach loaded textures
 * through ForEachTexture.
 */
#include "Runtime/Graphics/Texture.h"

#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorConversions.h"

IMPLEMENT_CLASS(Texture)

namespace
{
int gMasterTextureLimit = 0;
int gAnisoMode = 1;
const int kForcedMinAniso = 9;
const int kMaxAniso = 16;

// Every loaded texture, by instance ID, resolved (loaded when needed) one at a time.
template<class F>
void ForEachTexture(F f)
{
    // The IDs are collected first, so the callback may create or destroy objects without
    // disturbing the walk; an ID that no longer resolves is skipped.
    std::vector<int> ids;
    Object::FindAllDerivedObjects(ClassID_Texture, &ids, false);
    for (int id : ids)
        if (Texture* texture = static_cast<Texture*>(InstanceIDToObject(id)))
            f(*texture);
}
}  // namespace

Texture::Texture(MemLabelId label)
    : NamedObject(label)
    , m_TextureID(GfxDevice::CreateTextureID())
    , m_LightmapFormat(0)
    , m_ColorSpace(0)
    , m_UVScaleX(1.0f), m_UVScaleY(1.0f)
    , m_TexelSizeX(1.0f), m_TexelSizeY(1.0f)
    , m_TexEnvUsers(kMemTexture)
{
}

Texture::~Texture()
{
    ReleaseTextureID();
}

void Texture::ReleaseTextureID()
{
    // Zero marks a released ID. That makes a second call harmless, as when ReleaseDeviceResources
    // ran before the destructor.
    if (m_TextureID != 0)
        GfxDevice::FreeTextureID(m_TextureID);
    m_TextureID = 0;
    for (Glazework::TexEnv* env : m_TexEnvUsers)
        env->TextureDestroyed();
    m_TexEnvUsers.clear();
}

bool Texture::ReleaseDeviceResources()
{
    ReleaseTextureID();
    return true;
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    m_LightmapFormat = 0;
    m_ColorSpace = 0;
}

int Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    // Cleared before GetTextureID is called: with the flag still set, that call would apply the
    // settings itself and they would be sent twice.
    m_SettingsUnapplied = false;
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
    NotifyMipBiasChanged();
}

int Texture::AddTexEnvUser(Glazework::TexEnv* env)
{
    // Capacity grows 1, 2, 4, 8 and so on, so adding a fifth slot reserves room for eight.
    if (m_TexEnvUsers.size() == m_TexEnvUsers.capacity())
        m_TexEnvUsers.reserve(m_TexEnvUsers.capacity() == 0 ? 1 : m_TexEnvUsers.capacity() * 2);
    m_TexEnvUsers.push_back(env);
    const int index = int(m_TexEnvUsers.size()) - 1;
    env->SetListPosition(index);
    return index;
}

void Texture::RemoveTexEnvUser(Glazework::TexEnv* env, int index)
{
    // An index that is out of range or now belongs to another slot is ignored.
    if (index < 0 || size_t(index) >= m_TexEnvUsers.size() || m_TexEnvUsers[size_t(index)] != env)
        return;
    // The last slot fills the gap, so removal takes constant time but does not keep the order.
    // With four slots, removing index 1 moves the slot at 3 to 1 and leaves three. ForgetTexture
    // comes last because the removed slot may itself be the last one, whose position was just set
    // again.
    Glazework::TexEnv* last = m_TexEnvUsers.back();
    m_TexEnvUsers[size_t(index)] = last;
    last->SetListPosition(index);
    m_TexEnvUsers.resize_uninitialized(m_TexEnvUsers.size() - 1);
    env->ForgetTexture();
}

void Texture::NotifyMipBiasChanged()
{
    for (Glazework::TexEnv* env : m_TexEnvUsers)
        env->SetMipBias(m_TextureSettings.m_MipBias);
}

void Texture::NotifyUVScaleChanged()
{
    for (Glazework::TexEnv* env : m_TexEnvUsers)
        env->SetUVScale(m_UVScaleX, m_UVScaleY);
}

void Texture::SetUVScale(float x, float y)
{
    m_UVScaleX = x;
    m_UVScaleY = y;
}

void Texture::SetTexelSize(float x, float y)
{
    m_TexelSizeX = x;
    m_TexelSizeY = y;
}

void Texture::SetFilterMode(int mode)
{
    // An equal value is still sent while settings are held back, since the device may not have it
    // yet.
    if (m_TextureSettings.m_FilterMode == mode && !m_SettingsUnapplied)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level && !m_SettingsUnapplied)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias && !m_SettingsUnapplied)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode && !m_SettingsUnapplied)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetLightmapFormat(int format)
{
    if (m_LightmapFormat == format)
        return;
    m_LightmapFormat = format;
    ApplySettings();
}

void Texture::SetColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetMasterTextureLimit(int limit, bool reloadAll)
{
    if (gMasterTextureLimit == limit)
        return;
    gMasterTextureLimit = limit;
    if (reloadAll)
        ForEachTexture([](Texture& t) {
            // The limit is read while uploading, so textures already on the device must be
            // uploaded again to follow it.
            t.UnloadFromGfxDevice(false);
            t.UploadToGfxDevice();
        });
}

int Texture::GetMasterTextureLimit()
{
    return gMasterTextureLimit;
}

void Texture::SetAnisotropicFilteringMode(int mode, bool force)
{
    if (mode == gAnisoMode && !force)
        return;
    // Mode 0 pins anisotropy to 1, mode 2 raises it to between 9 and 16, and other modes allow 1
    // to 16. The limits are set before the loop because a texture takes them up only when its
    // settings are applied.
    gAnisoMode = mode;
    if (mode == 0)
        GLTextureSettings::SetAnisoLimits(1, 1);
    else if (mode == 2)
        GLTextureSettings::SetAnisoLimits(kForcedMinAniso, kMaxAniso);
    else
        GLTextureSettings::SetAnisoLimits(1, kMaxAniso);
    ForEachTexture([](Texture& t) { t.ApplySettings(); });
}

int Texture::GetAnisotropicFilteringMode()
{
    return gAnisoMode;
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    ForEachTexture([&](Texture& t) {
        if (unload)
            t.UnloadFromGfxDevice(forceUnloadAll);
        if (load)
            t.UploadToGfxDevice();
    });
}
