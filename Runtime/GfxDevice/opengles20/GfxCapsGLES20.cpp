/*
 * Fills the capability record for an OpenGL ES 2.0 context by combining three sources: the
 * driver's strings, the extension list and direct queries or trial framebuffers. InitGLES20Caps
 * clears the extension cache and loads the function table before FillGLES20Caps runs, because
 * every later step calls through gGL. The strings are read first, since the GPU checks near the
 * end search the renderer name stored then. Extension flags and limits follow, and the formats
 * that no extension settles are tried on a small framebuffer. The GL error flag is shared by all
 * of these steps, so it is drained before the first query and after each probe.
 */
#include "Runtime/GfxDevice/opengles20/GfxCapsGLES20.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>

#include "Runtime/GfxDevice/opengles20/GLESFunctions.h"
#include "Runtime/Utilities/LogAssert.h"

#ifndef GL_MAX_SAMPLES_APPLE
// These fallback values let the code build with GL headers that lack the extension names; whether
// a name may be queried is decided at run time from the extension list.
#define GL_MAX_SAMPLES_APPLE 0x8D57
#endif
#ifndef GL_MAX_SAMPLES_IMG
#define GL_MAX_SAMPLES_IMG 0x9135
#endif
#ifndef GL_MAX_DRAW_BUFFERS_NV
#define GL_MAX_DRAW_BUFFERS_NV 0x8824
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif
#ifndef GL_RED_EXT
#define GL_RED_EXT 0x1903
#endif
#ifndef GL_RG_EXT
#define GL_RG_EXT 0x8227
#endif

namespace
{
    // The query is passed in so that strings can come from another function table than gGL.
    // glGetString returns null when it fails, and a std::string must not be built from null, hence
    // the placeholder text.
    std::string StringOrUnknown(GLStringQuery query, GLenum name)
    {
        const char* text = reinterpret_cast<const char*>(query(name));
        return text != nullptr ? std::string(text) : std::string("<unknown>");
    }

    // A query that fails leaves the pre-set value.
    int QueryInt(GLenum name, int preset)
    {
        // glGetIntegerv writes nothing when it rejects the name, so the variable must hold a
        // usable value beforehand.
        GLint value = preset;
        gGL.GetIntegerv(name, &value);
        // An error still pending from an earlier call would be read here and discard a good
        // answer. With a preset of 8 and a stale error, a driver limit of 16 would come back as 8.
        return gGL.GetError() == GL_NO_ERROR ? int(value) : preset;
    }

    // One framebuffer, depth renderbuffer and texture serve every probe of a capability routine.
    class RenderFormatProbe
    {
    public:
        // The caller's framebuffer and renderbuffer bindings are saved, then the probe's own
        // framebuffer stays bound until the destructor. Probe relies on that and does not bind it
        // again. The 2D texture binding is not saved; each probe leaves it at 0.
        RenderFormatProbe()
        {
            gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &m_SavedFramebuffer);
            gGL.GetIntegerv(GL_RENDERBUFFER_BINDING, &m_SavedRenderbuffer);
            gGL.GenFramebuffers(1, &m_Framebuffer);
            gGL.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
            gGL.GenRenderbuffers(1, &m_Depth);
            gGL.BindRenderbuffer(GL_RENDERBUFFER, m_Depth);
            // The depth buffer is 8 by 8 to match the texture in Probe. ES 2.0 requires
            // attachments of equal size, so changing one size alone would make each probe report
            // an incomplete framebuffer.
            gGL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 8, 8);
            gGL.GenTextures(1, &m_Texture);
        }
        // Both attachments are removed while the probe's framebuffer is still bound. After the
        // saved framebuffer is bound again, the same two calls would strip the caller's
        // attachments instead.
        ~RenderFormatProbe()
        {
            gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
            gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            gGL.BindFramebuffer(GL_FRAMEBUFFER, GLuint(m_SavedFramebuffer));
            gGL.DeleteFramebuffers(1, &m_Framebuffer);
            gGL.BindRenderbuffer(GL_RENDERBUFFER, GLuint(m_SavedRenderbuffer));
            gGL.DeleteRenderbuffers(1, &m_Depth);
            gGL.DeleteTextures(1, &m_Texture);
        }
        // Redefines the one texture with the wanted format, attaches it with the shared depth
        // buffer and takes the framebuffer's completeness as the answer.
        bool Probe(GLenum internalFormat, GLenum format, GLenum type)
        {
            gGL.BindTexture(GL_TEXTURE_2D, m_Texture);
            // The default minification filter expects mipmaps, which would leave this single-level
            // texture incomplete. Nearest filtering also avoids needing linear filtering support
            // for float data.
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gGL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            // Unextended ES 2.0 wants the internal format equal to the format, so callers pass the
            // same value for both. The null pointer reserves storage without uploading pixels.
            gGL.TexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), 8, 8, 0, format, type, nullptr);
            gGL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_Texture, 0);
            gGL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
            const bool complete = gGL.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            gGL.BindTexture(GL_TEXTURE_2D, 0);
            // A format the context refuses leaves an error behind; it answers the probe, nothing more.
            while (gGL.GetError() != GL_NO_ERROR)
            {
            }
            return complete;
        }

    private:
        // The saved bindings are signed because glGetIntegerv writes GLint; the destructor casts
        // them back to GLuint names.
        GLint m_SavedFramebuffer = 0;
        GLint m_SavedRenderbuffer = 0;
        GLuint m_Framebuffer = 0;
        GLuint m_Depth = 0;
        GLuint m_Texture = 0;
    };
}

void ReadGLStrings(GfxCaps& caps, int physicalMemoryMB, GLStringQuery query)
{
    if (query == nullptr)
        query = gGL.GetString;
    caps.rendererName = StringOrUnknown(query, GL_RENDERER);
    caps.vendorName = StringOrUnknown(query, GL_VENDOR);
    caps.versionString = StringOrUnknown(query, GL_VERSION);
    caps.fullVersionString = caps.versionString;
    // The driver version is parsed out of the version string, so it has to come after that string
    // has been read.
    caps.driverVersionString = DriverVersionFromVersionString(caps.versionString);

    PrintConsole("Renderer: %s\n", caps.rendererName.c_str());
    PrintConsole("Vendor:   %s\n", caps.vendorName.c_str());
    PrintConsole("Version:  %s\n", caps.versionString.c_str());
    // The extension string is checked for null separately, because a failure should be reported as
    // such and not printed as a list.
    const char* extensions = reinterpret_cast<const char*>(query(GL_EXTENSIONS));
    if (extensions != nullptr)
        PrintConsoleLineByLine(extensions, -1);
    else
        PrintConsole("glGetString(GL_EXTENSIONS) - failure");

    // With the host's figure unknown the shadow budget, which scales with video memory, would
    // shrink every shadow map to nothing: take the system's own figure then.
    caps.videoMemoryMB = VideoMemoryMBFromPhysicalMemory(physicalMemoryMB > 0 ? physicalMemoryMB : SystemPhysicalMemoryMB());
}

void InitGLES20Caps(GfxCaps& caps, const GfxHostInfo& host)
{
    // Cached extension answers may belong to an earlier context, so they go first. The table must
    // be loaded before the fill, whose first step already calls gGL.GetString.
    ResetGLExtensionCache();
    LoadGLESFunctions(gGL);
    FillGLES20Caps(caps, host);
}

void FillGLES20Caps(GfxCaps& caps, const GfxHostInfo& host)
{
    ReadGLStrings(caps, host.physicalMemoryMB);
    // Errors left by whoever made the context would otherwise fail the first query.
    while (gGL.GetError() != GL_NO_ERROR)
    {
    }

    caps.hasAppleMultisample = HasGLExtension("GL_APPLE_framebuffer_multisample");
    // The extension name alone is not enough: the entry points are looked up separately and may be
    // null, and calling a null one would crash. The same double check guards the other optional
    // functions below.
    caps.hasImgMultisampledRenderToTexture = HasGLExtension("GL_IMG_multisampled_render_to_texture") &&
                                             gGL.RenderbufferStorageMultisampleIMG != nullptr &&
                                             gGL.FramebufferTexture2DMultisampleIMG != nullptr;
    caps.hasMultisampledRenderToTexture = caps.hasImgMultisampledRenderToTexture;
    caps.hasMultiSample = caps.hasAppleMultisample || caps.hasImgMultisampledRenderToTexture;

    caps.shaderLevel = 30;
    caps.maxLights = 4;
    caps.hasAnisoFilter = HasGLExtension("GL_EXT_texture_filter_anisotropic");
    // An anisotropy of 1 means plain filtering, so it serves both for a missing extension and for
    // a failed query.
    caps.maxAnisoLevel = caps.hasAnisoFilter ? QueryInt(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    // The unit count is held between 1 and 8: a driver reporting 16 gives 8, one reporting 0 gives
    // 1, and a failed query gives the preset 8. Texture coordinates share the limit, which matches
    // the eight sets in an immediate vertex.
    const int units = std::min(std::max(QueryInt(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, 8), 1), 8);
    caps.maxTexImageUnits = units;
    caps.maxTexCoords = units;
    caps.maxTexUnits = units;
    // The size limits use the record's current values as presets, so a failed query leaves
    // whatever the caller's record held.
    caps.maxTextureSize = QueryInt(GL_MAX_TEXTURE_SIZE, caps.maxTextureSize);
    caps.maxCubeMapSize = QueryInt(GL_MAX_CUBE_MAP_TEXTURE_SIZE, caps.maxCubeMapSize);
    caps.maxRenderTextureSize = QueryInt(GL_MAX_RENDERBUFFER_SIZE, caps.maxRenderTextureSize);

    caps.hasMipLevelBias = HasGLExtension("GL_EXT_texture_lod_bias");
    caps.hasMipMaxLevel = HasGLExtension("GL_APPLE_texture_max_level");
    caps.allowsRenderingPath1 = true;
    caps.hasExtendedBlendFactors = true;
    caps.hasSeparateAlphaBlend = true;
    caps.hasBlendSubtract = true;
    caps.hasBlendMinMax = HasGLExtension("GL_EXT_blend_minmax");
    caps.imageLoaderOption = false;
    caps.hasRenderTextureMips = false;
    caps.hasCubeTextures = true;
    caps.has3DTextures = false;

    // The lower value is 1 and not 0 because core ES 2.0 already accepts other than power-of-two
    // textures, as long as they are clamped and have no mipmaps.
    caps.npotSupport =
        (HasGLExtension("GL_OES_texture_npot") || HasGLExtension("GL_ARB_texture_non_power_of_two")) ? 2 : 1;
    caps.npotRenderTextureSupport = caps.npotSupport;
    caps.hasSRGBReadWrite = HasGLExtension("GL_EXT_sRGB") && HasGLExtension("GL_NV_sRGB_formats");
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;

    bool* tex = caps.supportsTextureFormat;
    // The table is indexed by raw texture format number. Slots not assigned in this block keep the
    // value the record came in with, so a new format needs its own line here.
    tex[5] = tex[8] = tex[9] = false;
    // The general S3TC extension switches on slots 10, 11 and 12 together, while each narrower
    // extension switches on just its own slot.
    tex[10] = HasGLExtension("GL_EXT_texture_compression_s3tc") || HasGLExtension("GL_EXT_texture_compression_dxt1");
    tex[11] =
        HasGLExtension("GL_EXT_texture_compression_s3tc") || HasGLExtension("GL_CHROMIUM_texture_compression_dxt3");
    tex[12] =
        HasGLExtension("GL_EXT_texture_compression_s3tc") || HasGLExtension("GL_CHROMIUM_texture_compression_dxt5");
    const bool pvrtc = HasGLExtension("GL_IMG_texture_compression_pvrtc");
    for (int f = 30; f <= 33; ++f)
        tex[f] = pvrtc;
    tex[34] = HasGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    tex[35] = tex[36] =
        HasGLExtension("GL_AMD_compressed_ATC_texture") || HasGLExtension("GL_ATI_texture_compression_atitc");
    tex[37] = HasGLExtension("GL_APPLE_texture_format_BGRA8888");

    caps.hasPackedDepthStencil = HasGLExtension("GL_OES_packed_depth_stencil");
    caps.hasNativeDepthTexture = HasGLExtension("GL_OES_depth_texture") || HasGLExtension("GL_GOOGLE_depth_texture");
    caps.hasNativeShadowMap = HasGLExtension("GL_EXT_shadow_samplers");

    bool* rt = caps.supportsRenderTextureFormat;
    rt[kRTFormatARGB32] = true;
    rt[kRTFormatDepth] = caps.hasNativeDepthTexture;
    rt[kRTFormatShadowMap] = caps.hasNativeShadowMap;
    rt[8] = rt[10] = false;
    // Rendering to half floats needs both the renderable-format extension and the texture type
    // itself; the one- and two-channel versions further down also need the red-green formats.
    const bool halfColor = HasGLExtension("GL_EXT_color_buffer_half_float") && HasGLExtension("GL_OES_texture_half_float");
    const bool textureRG = HasGLExtension("GL_EXT_texture_rg");
    rt[kRTFormatARGBHalf] = halfColor;
    rt[kRTFormatR8] = textureRG;
    rt[kRTFormatRGHalf] = rt[kRTFormatRHalf] = halfColor && textureRG;
    {
        // The inner block ends the probe's life early, so the caller's framebuffer and
        // renderbuffer are bound again before the remaining capability code runs.
        RenderFormatProbe probe;
        rt[kRTFormatRGB565] = probe.Probe(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
        rt[kRTFormatARGB4444] = probe.Probe(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
        rt[kRTFormatARGB1555] = probe.Probe(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
        // The float formats start as false because the probes below are skipped when the extension
        // is absent.
        rt[kRTFormatARGBFloat] = rt[kRTFormatRGFloat] = rt[kRTFormatRFloat] = false;
        if (HasGLExtension("GL_OES_texture_float"))
        {
            // The float texture extension promises sampling only, so rendering to float is tried
            // and not assumed.
            rt[kRTFormatARGBFloat] = probe.Probe(GL_RGBA, GL_RGBA, GL_FLOAT);
            if (textureRG)
            {
                rt[kRTFormatRFloat] = probe.Probe(GL_RED_EXT, GL_RED_EXT, GL_FLOAT);
                rt[kRTFormatRGFloat] = probe.Probe(GL_RG_EXT, GL_RG_EXT, GL_FLOAT);
            }
        }
    }

    const bool isPowerVR = FindInRendererName(caps, "PowerVR") != -1;
    const bool isMali = FindInRendererName(caps, "Mali") != -1;
    const bool isAdreno = FindInRendererName(caps, "Adreno") != -1;
    // Packed depth-stencil is enough except on Adreno, which must also list the cube map depth
    // texture extension. An Adreno with the packed format but without that extension gets false; a
    // Mali with the same list gets true.
    caps.hasRenderTargetStencil =
        caps.hasPackedDepthStencil && !(isAdreno && !HasGLExtension("GL_OES_depth_texture_cube_map"));
    caps.hasStencilWithDepthTexture = caps.hasNativeDepthTexture && caps.hasRenderTargetStencil;
    caps.hasTwoSidedStencil = caps.hasPackedDepthStencil;
    // SetBlendState reads this flag to drop alpha tests that would reject almost nothing.
    caps.dropsTrivialAlphaTest = isPowerVR || isAdreno;
    caps.isKnownMobileGpu = isPowerVR || isAdreno || isMali;
    // BeginFrame reads this flag to clear the screen framebuffer at the start of each frame.
    caps.clearsRenderTargetsOnBind = caps.isKnownMobileGpu;
    caps.isAdreno = isAdreno;
    caps.noNativeShadowKeyword = false;
    caps.hasVertexHalfFloat = HasGLExtension("GL_OES_vertex_half_float");
    caps.hasGlslPrograms = true;
    caps.usesProgramBinaryCache = false;
    caps.hasDepth24 = HasGLExtension("GL_OES_depth24");
    caps.hasVertexArrayObjects = HasGLExtension("GL_OES_vertex_array_object") && gGL.BindVertexArrayOES != nullptr &&
                                 gGL.GenVertexArraysOES != nullptr && gGL.DeleteVertexArraysOES != nullptr;
    caps.hasMapBuffer =
        HasGLExtension("GL_OES_mapbuffer") && gGL.MapBufferOES != nullptr && gGL.UnmapBufferOES != nullptr;
    caps.hasDiscardFramebuffer =
        HasGLExtension("GL_EXT_discard_framebuffer") && gGL.DiscardFramebufferEXT != nullptr;
    caps.hasHalfFloatLinearFilter = HasGLExtension("GL_OES_texture_half_float_linear");
    caps.needsFullColorMaskWithBlend = host.deviceGeneration == 10 && host.systemVersion43To50;
    caps.hasNonlinearDepth = HasGLExtension("GL_NV_depth_nonlinear");
    caps.hasNVDrawBuffers = HasGLExtension("GL_NV_draw_buffers") && HasGLExtension("GL_NV_fbo_color_attachments") &&
                            gGL.DrawBuffersNV != nullptr;
    caps.hasQcomAlphaTest = HasGLExtension("GL_QCOM_alpha_test") && gGL.AlphaFuncQCOM != nullptr;
    caps.forcesShadowsOff = true;

    // The count is held between 1 and 4, so a driver reporting 8 gives 4. Without the extension
    // maxMRTs keeps its incoming value.
    if (caps.hasNVDrawBuffers)
        caps.maxMRTs = std::min(std::max(QueryInt(GL_MAX_DRAW_BUFFERS_NV, 1), 1), 4);
    caps.maxVertexAttribs = QueryInt(GL_MAX_VERTEX_ATTRIBS, 16);
    caps.maxVaryings = QueryInt(GL_MAX_VARYING_VECTORS, caps.maxVaryings);
    if (caps.hasAppleMultisample)
        caps.maxSamples = QueryInt(GL_MAX_SAMPLES_APPLE, caps.maxSamples);
    // Coming second, this answer replaces the Apple one when both extensions exist; if the query
    // fails, the preset is the value just stored above.
    if (caps.hasImgMultisampledRenderToTexture)
        caps.maxSamples = QueryInt(GL_MAX_SAMPLES_IMG, caps.maxSamples);
}
