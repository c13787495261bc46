#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

class ImageReference;

// The base of every texture asset: the device texture ID, the sampling settings, the colour
// space and lightmap tags, UV scale and texel size, and the texture slots that bind it. Also
// the process-wide texture settings the quality settings drive.
class Texture : public NamedObject, public TexEnvTexture
{
    REGISTER_DERIVED_ABSTRACT_CLASS(Texture, NamedObject)
public:
    explicit Texture(MemLabelId label);
    ~Texture() override;

    bool ReleaseDeviceResources() override;
    void CheckConsistency() override;
    void Reset() override;
    bool GetSpecialClassFlag() const override { return true; }

    TextureDimension GetDimension() const override = 0;
    virtual bool ExtractImage(ImageReference* image, int imageIndex = 0) const = 0;
    // A use of the ID first sends settings still held back (MarkSettingsUnapplied).
    int GetTextureID() const override
    {
        if (m_SettingsUnapplied)
        {
            Texture* self = const_cast<Texture*>(this);
            self->m_SettingsUnapplied = false;
            self->ApplySettings();
        }
        return m_TextureID;
    }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const = 0;
    virtual int CountMipmaps() const = 0;
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;

    // What a texture slot reads.
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    int GetGPUWidth() const override { return GetGLWidth(); }
    int GetGPUHeight() const override { return GetGLHeight(); }
    float GetUVScaleX() const override { return m_UVScaleX; }
    float GetUVScaleY() const override { return m_UVScaleY; }
    float GetMipBias() const override { return m_TextureSettings.m_MipBias; }
    int AddTexEnvUser(Glazework::TexEnv* env) override;
    void RemoveTexEnvUser(Glazework::TexEnv* env, int index) override;
    size_t GetTexEnvUserCount() const { return m_TexEnvUsers.size(); }
    Glazework::TexEnv* GetTexEnvUser(size_t i) const { return m_TexEnvUsers[i]; }

    void SetFilterMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetWrapMode(int mode);
    int GetFilterMode() const { return m_TextureSettings.m_FilterMode; }
    int GetAnisoLevel() const { return m_TextureSettings.m_Aniso; }
    float GetMipMapBias() const { return m_TextureSettings.m_MipBias; }
    int GetWrapMode() const { return m_TextureSettings.m_WrapMode; }
    GLTextureSettings& GetSettings() { return m_TextureSettings; }
    // The settings were changed without reaching the device (a pooled texture handed out
    // again): the next setter sends them even when its value equals theirs, and the next use of
    // the texture's ID sends them. A setter right after thus changes the device once, not twice.
    void MarkSettingsUnapplied() { m_SettingsUnapplied = true; }
    bool AreSettingsUnapplied() const { return m_SettingsUnapplied; }
    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }

    void SetLightmapFormat(int format);
    int GetLightmapFormat() const { return m_LightmapFormat; }
    void SetColorSpace(int colorSpace);
    void SetColorSpaceNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    int GetColorSpace() const { return m_ColorSpace; }
    // The colour space the device gets: the tag while the active colour space is linear.
    int GetActiveTextureColorSpace() const;

    void SetUVScale(float x, float y);
    void SetTexelSize(float x, float y);
    void NotifyMipBiasChanged();
    void NotifyUVScaleChanged();

    static void SetMasterTextureLimit(int limit, bool reloadAll = true);
    static int GetMasterTextureLimit();
    static void SetAnisotropicFilteringMode(int mode, bool force = false);
    static int GetAnisotropicFilteringMode();
    static void ReloadAll(bool unload = true, bool load = true, bool forceUnloadAll = false);

protected:
    GLTextureSettings m_TextureSettings;
    int m_TextureID;
    SInt32 m_LightmapFormat;
    SInt32 m_ColorSpace;
    float m_UVScaleX, m_UVScaleY;
    float m_TexelSizeX, m_TexelSizeY;
    bool m_SettingsUnapplied = false;

private:
    void ReleaseTextureID();
    dynamic_array<Glazework::TexEnv*> m_TexEnvUsers;
};
