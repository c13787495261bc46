#include "Runtime/GfxDevice/opengles11/GfxCapsGLES11.h"

#include <algorithm>

#include "Runtime/GfxDevice/opengles11/GLES11Functions.h"
#include "Runtime/GfxDevice/opengles20/GfxCapsGLES20.h"

#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace
{
    const unsigned char* QueryString(unsigned int name)
    {
        return gGL11.GetString(GLenum(name));
    }

    // A query that fails leaves the pre-set value.
    int QueryInt(GLenum name, int preset)
    {
        GLint value = preset;
        gGL11.GetIntegerv(name, &value);
        return gGL11.GetError() == GL_NO_ERROR ? int(value) : preset;
    }

    void DrainErrors()
    {
        while (gGL11.GetError() != GL_NO_ERROR)
        {
        }
    }

    // A context may list the extension and still refuse its calls (Mesa's ES 1.1 answers every
    // one with GL_INVALID_OPERATION and makes no object): one object made and bound says.
    bool VertexArrayObjectsWork()
    {
        DrainErrors();
        GLuint name = 0;
        gGL11.GenVertexArraysOES(1, &name);
        bool works = name != 0 && gGL11.GetError() == GL_NO_ERROR;
        if (works)
        {
            gGL11.BindVertexArrayOES(name);
            gGL11.BindVertexArrayOES(0);
            works = gGL11.GetError() == GL_NO_ERROR;
            gGL11.DeleteVertexArraysOES(1, &name);
        }
        DrainErrors();
        return works;
    }

    // One framebuffer, depth renderbuffer and texture serve every probe.
    class RenderFormatProbeGLES11
    {
    public:
        RenderFormatProbeGLES11()
        {
            gGL11.GetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_SavedFramebuffer);
            gGL11.GetIntegerv(GL_RENDERBUFFER_BINDING_OES, &m_SavedRenderbuffer);
            gGL11.GenFramebuffersOES(1, &m_Framebuffer);
            gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, m_Framebuffer);
            gGL11.GenRenderbuffersOES(1, &m_Depth);
            gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, m_Depth);
            gGL11.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, 8, 8);
            gGL11.GenTextures(1, &m_Texture);
        }
        ~RenderFormatProbeGLES11()
        {
            gGL11.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, 0, 0);
            gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, 0);
            gGL11.BindFramebufferOES(GL_FRAMEBUFFER_OES, GLuint(m_SavedFramebuffer));
            gGL11.DeleteFramebuffersOES(1, &m_Framebuffer);
            gGL11.BindRenderbufferOES(GL_RENDERBUFFER_OES, GLuint(m_SavedRenderbuffer));
            gGL11.DeleteRenderbuffersOES(1, &m_Depth);
            gGL11.DeleteTextures(1, &m_Texture);
            gGL11.Disable(GL_TEXTURE_2D);
            DrainErrors();
        }
        bool Probe(GLenum internalFormat, GLenum format, GLenum type)
        {
            gGL11.Enable(GL_TEXTURE_2D);
            gGL11.BindTexture(GL_TEXTURE_2D, m_Texture);
            gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gGL11.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gGL11.TexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), 8, 8, 0, format, type, nullptr);
            gGL11.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_Texture, 0);
            gGL11.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, m_Depth);
            const bool complete =
                gGL11.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
            gGL11.BindTexture(GL_TEXTURE_2D, 0);
            DrainErrors();
            return complete;
        }

    private:
        GLint m_SavedFramebuffer = 0;
        GLint m_SavedRenderbuffer = 0;
        GLuint m_Framebuffer = 0;
        GLuint m_Depth = 0;
        GLuint m_Texture = 0;
    };
}

void InitGLES11Caps(GfxCaps& caps, const GfxHostInfo& host)
{
    ResetGLExtensionCache();
    LoadGLES11Functions(gGL11);
    FillGLES11Caps(caps, host);
}

void FillGLES11Caps(GfxCaps& caps, const GfxHostInfo& host)
{
    ReadGLStrings(caps, host.physicalMemoryMB, &QueryString);
    DrainErrors();

    caps.shaderLevel = 6;
    caps.maxLights = 8;
    caps.hasAnisoFilter = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    caps.maxAnisoLevel = caps.hasAnisoFilter ? QueryInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;

    caps.maxTexImageUnits = 0;
    caps.maxTexCoords = 2;
    caps.maxTexUnits = std::min(std::max(QueryInt(GL_MAX_TEXTURE_UNITS, 2), 1), 8);
    caps.maxTextureSize = QueryInt(GL_MAX_TEXTURE_SIZE, 1024);
    caps.maxCubeMapSize = 0;
    caps.maxRenderTextureSize = QueryInt(GL_MAX_RENDERBUFFER_SIZE_OES, 1024);

    caps.hasMipLevelBias = HasGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = HasGLExtension("GL_APPLE_texture_max_level");

    caps.allowsRenderingPath1 = false;
    caps.hasMultiSample = false;
    caps.hasExtendedBlendFactors = true;
    caps.hasSeparateAlphaBlend = false;
    caps.imageLoaderOption = false;
    caps.hasRenderTextureMips = false;
    caps.hasCubeTextures = false;
    caps.has3DTextures = false;
    caps.hasRenderToCubemap = false;
    caps.hasRenderTargetStencil = false;
    caps.hasNativeDepthTexture = false;
    caps.hasStencilWithDepthTexture = false;
    caps.hasNativeShadowMap = false;
    caps.hasTwoSidedStencil = false;
    caps.forcesShadowsOff = false;

    caps.npotSupport = 0;
    if (HasGLExtension("GL_APPLE_texture_2D_limited_npot") || HasGLExtension("GL_IMG_texture_npot"))
        caps.npotSupport = 1;
    if (HasGLExtension("GL_OES_texture_npot") || HasGLExtension("GL_ARB_texture_non_power_of_two"))
        caps.npotSupport = 2;
    caps.npotRenderTextureSupport = caps.npotSupport;

    // The extension alone is not enough: without every entry point there is no render target.
    caps.hasRenderToTexture = HasGLExtension("GL_OES_framebuffer_object") && HasGLES11FramebufferFunctions(gGL11);

    bool* tex = caps.supportsTextureFormat;
    tex[5] = tex[8] = tex[9] = false;
    const bool s3tc = HasGLExtension("GL_EXT_texture_compression_s3tc");
    tex[10] = s3tc || HasGLExtension("GL_EXT_texture_compression_dxt1");
    tex[11] = tex[12] = s3tc;
    const bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int f = 30; f <= 33; ++f)
        tex[f] = pvrtc;
    tex[34] = HasGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    tex[35] = tex[36] =
        HasGLExtension("GL_AMD_compressed_ATC_texture") || HasGLExtension("GL_ATI_texture_compression_atitc");
    tex[37] = true;

    bool* rt = caps.supportsRenderTextureFormat;
    rt[kRTFormatDepth] = rt[kRTFormatARGBHalf] = rt[kRTFormatShadowMap] = rt[8] = rt[10] = false;
    if (caps.hasRenderToTexture)
    {
        rt[kRTFormatARGB32] = true;
        RenderFormatProbeGLES11 probe;
        rt[kRTFormatRGB565] = probe.Probe(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        rt[kRTFormatARGB4444] = probe.Probe(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rt[kRTFormatARGB1555] = probe.Probe(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    }

    caps.es1HasVertexArrayObjects = HasGLExtension("GL_OES_vertex_array_object") &&
                                    gGL11.BindVertexArrayOES != nullptr && gGL11.GenVertexArraysOES != nullptr &&
                                    gGL11.DeleteVertexArraysOES != nullptr && VertexArrayObjectsWork();
    caps.es1HasDepth24 = HasGLExtension("GL_OES_depth24");
    caps.es1IsPowerVR = FindInRendererName(caps, "PowerVR") != -1;
    caps.es1IsAdreno = FindInRendererName(caps, "Adreno") != -1;
}
