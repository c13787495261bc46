/*
 * Captures the GL calls of a device as text and supplies a fixed session of requests to capture.
 * While a Recording exists, the context's function table points to wrappers that log a call in
 * gLog and then pass it on to the real function saved in gReal. The log renumbers GL object names
 * as it writes, and Take hands over the text and starts the numbering afresh. A test creates a
 * Recording, runs RunRecordedDeviceSession on its device and compares what Take returns.
 */
#pragma once

// A recording of every GL call a device makes, with its arguments, for the tests that pin the
// exact GL calls of a sequence of device requests. Pointers are written as "p" or "0" (their
// values change from run to run) but for small ones, offsets into a bound buffer ("@12"); GL
// object names by kind in the order they first appear ("tex1", "buf2"), as they depend on what
// ran before in the process. Floats with six digits.
#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/GfxDevice/VBO.h"

class GLCallLog
{
public:
    // Writes one line per call. BindTexture with the arguments 3553 and 7 becomes
    // "BindTexture(3553,tex1)" if 7 is the first texture seen, and a marker without arguments
    // becomes "-Clear()".
    template<class... A>
    void Add(const char* name, A... args)
    {
        m_Text << name << '(';
        // Empty for the first argument and a comma from then on. The fold below runs from left to
        // right, so index matches the argument's position, which NameKind relies on. With no
        // arguments neither variable is read, hence the casts to void.
        const char* separator = "";
        int index = 0;
        ((m_Text << separator, Write(name, index++, args), separator = ","), ...);
        (void)separator, (void)index;
        m_Text << ")\n";
    }
    // Named("Enable")(cap) adds one call: the wrappers pass their argument list as it stands.
    struct Named
    {
        // Not owned. A Named is meant to be called at once, in the expression that made it.
        GLCallLog* log;
        const char* name;
        template<class... A>
        void operator()(A... args) const
        {
            log->Add(name, args...);
        }
    };
    Named Call(const char* name) { return Named{this, name}; }
    // Returns the text gathered so far and empties the log. The object numbers restart as well, so
    // "tex1" in two separate takes need not be the same texture.
    std::string Take()
    {
        std::string text = m_Text.str();
        m_Text.str(std::string());
        m_Names.clear();
        return text;
    }

private:
    // The kind of GL object the argument at index of a call names, or nullptr.
    static const char* NameKind(const char* call, int index)
    {
        struct Slot
        {
            const char* call;
            int index;
            const char* kind;
        };
        // Call names have no gl prefix and positions count from 0. Shaders and programs share the
        // kind "prog" because GL draws their names from one common pool. An object name passed to
        // a call without a row here is logged as its raw number, which may differ between runs, so
        // a newly used call may need a row.
        static const Slot kSlots[] = {
            {"BindTexture", 1, "tex"},         {"BindBuffer", 1, "buf"},
            {"BindFramebuffer", 1, "fb"},      {"BindFramebufferOES", 1, "fb"},
            {"BindRenderbuffer", 1, "rb"},     {"BindRenderbufferOES", 1, "rb"},
            {"FramebufferTexture2D", 3, "tex"}, {"FramebufferTexture2DOES", 3, "tex"},
            {"FramebufferRenderbuffer", 3, "rb"}, {"FramebufferRenderbufferOES", 3, "rb"},
            {"BindVertexArrayOES", 0, "vao"},  {"AttachShader", 0, "prog"},
            {"AttachShader", 1, "prog"},       {"DetachShader", 0, "prog"},
            {"DetachShader", 1, "prog"},       {"BindAttribLocation", 0, "prog"},
            {"GetUniformLocation", 0, "prog"}, {"GetAttribLocation", 0, "prog"},
            {"UseProgram", 0, "prog"},         {"LinkProgram", 0, "prog"},
            {"CompileShader", 0, "prog"},      {"ShaderSource", 0, "prog"},
            {"GetShaderiv", 0, "prog"},        {"GetProgramiv", 0, "prog"},
            {"GetShaderInfoLog", 0, "prog"},   {"GetProgramInfoLog", 0, "prog"},
            {"DeleteShader", 0, "prog"},       {"DeleteProgram", 0, "prog"},
            {"ValidateProgram", 0, "prog"},    {"GetActiveUniform", 0, "prog"},
            {"GetActiveAttrib", 0, "prog"},
        };
        // Compares the characters, since equal string literals need not have the same address.
        for (const Slot& slot : kSlots)
            if (slot.index == index && std::strcmp(slot.call, call) == 0)
                return slot.kind;
        return nullptr;
    }

    template<class T>
    void Write(const char* call, int index, T value)
    {
        if constexpr (std::is_pointer_v<T>)
        {
            // A small value is an offset into a bound buffer, the same on every run.
            const uintptr_t address = uintptr_t(value);
            // Below 65536 the value is taken as a buffer offset, so 12 gives "@12". An offset of 0
            // cannot be told from a null pointer and is written as "0".
            if (address != 0 && address < 0x10000)
                m_Text << '@' << address;
            else
                m_Text << (value != nullptr ? "p" : "0");
        }
        else if constexpr (std::is_floating_point_v<T>)
            m_Text << double(value);
        else
        {
            // Zero stands for no object in GL, so it is written as a plain 0 and takes up no
            // number.
            const char* kind = NameKind(call, index);
            if (kind == nullptr || value == 0)
            {
                // The cast makes byte-sized arguments such as GLboolean print as numbers instead
                // of characters.
                m_Text << (long long)(value);
                return;
            }
            std::map<long long, int>& names = m_Names[kind];
            // The new number is worked out before the insertion, and emplace leaves an existing
            // entry alone. Names 7, 9, 7 thus give 1, 2, 1. A name that GL frees and hands out
            // again keeps its number until Take.
            auto found = names.emplace((long long)(value), int(names.size()) + 1).first;
            m_Text << kind << found->second;
        }
    }
    std::ostringstream m_Text;
    // From kind to GL name to the number shown in the log. Each kind counts separately, so texture
    // 5 and buffer 5 do not clash.
    std::map<std::string, std::map<long long, int>> m_Names;
};

// Defines, in an anonymous namespace, the log gLog and a Recording whose lifetime wraps every
// slot of a context's function table (table, of type Table, listed by the CORE and EXTENSION
// list macros) so that each call is added to gLog before it runs.
#define VIREO_GL_CALL_RECORDING(Table, table, CORE, EXTENSION)                               \
    namespace                                                                                 \
    {                                                                                         \
        GLCallLog gLog;                                                                       \
        Table gReal;                                                                          \
        Table& gRecorded = table;                                                             \
        CORE(VIREO_GL_RECORDING_WRAPPER)                                                      \
        EXTENSION(VIREO_GL_RECORDING_WRAPPER)                                                 \
        struct Recording                                                                      \
        {                                                                                     \
            Recording()                                                                       \
            {                                                                                 \
                gReal = table;                                                                \
                CORE(VIREO_GL_RECORDING_INSTALL)                                              \
                EXTENSION(VIREO_GL_RECORDING_INSTALL)                                         \
                gLog.Take();                                                                  \
            }                                                                                 \
            ~Recording() { table = gReal; }                                                   \
        };                                                                                    \
    }
// params and args come with their own parentheses, so both can follow a function name directly.
// The call goes through gReal, as the table slot now holds this wrapper and would call itself
// without end. Returning the call's result also works for void functions.
#define VIREO_GL_RECORDING_WRAPPER(ret, name, params, args) \
    ret GL_APIENTRY Record_##name params                     \
    {                                                        \
        gLog.Call(#name) args;                               \
        return gReal.name args;                              \
    }
// Reads gReal, so the table must have been saved first. Empty slots stay empty, which lets code
// that checks for a missing function take its usual path. Two Recordings must not overlap: the
// second would save the wrappers as the real functions, and they would then call themselves.
#define VIREO_GL_RECORDING_INSTALL(ret, name, params, args) \
    gRecorded.name = gReal.name != nullptr ? &Record_##name : nullptr;

// The same requests for either device: the state cache, clears, viewport and scissor, buffers,
// an upload, a render surface, an immediate-mode quad, a mesh and a dynamic chunk; each request
// group is marked in the log by a line of its own ("-Clear()").
inline void RunRecordedDeviceSession(GfxDevice& device, GLCallLog& log)
{
    const float black[4] = {0, 0, 0, 1};
    log.Add("-Clear");
    device.Clear(kGfxClearAll, black, 1.0f, 0);

    log.Add("-States");
    // One record is changed step by step. Culling goes from back to front to off, and the depth
    // bias is set once and then cleared, so the log shows what is sent for each change.
    GfxRasterState raster;
    raster.cullMode = kCullBack;
    raster.depthBias = 2;
    raster.slopeScaledDepthBias = 1.5f;
    device.SetRasterState(device.CreateRasterState(raster));
    raster.cullMode = kCullFront;
    raster.depthBias = 0;
    raster.slopeScaledDepthBias = 0;
    device.SetRasterState(device.CreateRasterState(raster));
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));

    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = kFuncLEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    // Depth writes are still off from the state before, so just the compare function changes.
    depth.depthFunc = kFuncDisabled;
    device.SetDepthState(device.CreateDepthState(depth));

    GfxStencilState stencil;
    stencil.stencilEnable = true;
    stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
    stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpIncrWrap;
    device.SetStencilState(device.CreateStencilState(stencil), 3);
    // A default state with reference 0 ends the stencil test, so the groups that follow do not run
    // under it.
    device.SetStencilState(device.CreateStencilState(GfxStencilState()), 0);

    GfxBlendState blend;
    blend.srcBlend = blend.srcBlendAlpha = kBlendSrcAlpha;
    blend.dstBlend = blend.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    blend.alphaTest = kFuncGreater;
    device.SetBlendState(device.CreateBlendState(blend), 0.5f);
    // Back to the default blend state, for the same reason.
    device.SetBlendState(device.CreateBlendState(GfxBlendState()), 0.0f);

    log.Add("-Backface");
    device.SetUserBackfaceMode(true);
    device.SetUserBackfaceMode(false);

    log.Add("-Viewport");
    device.SetViewport(1, 2, 30, 40);
    // The same request again, as with the scissor calls below. Whether a repeat reaches GL is part
    // of what the log pins.
    device.SetViewport(1, 2, 30, 40);
    device.SetScissorRect(3, 4, 10, 20);
    device.SetScissorRect(3, 4, 10, 20);
    device.DisableScissor();
    device.DisableScissor();
    // Sets a 64x64 viewport for the draws that follow, in place of the small one used above.
    device.SetViewport(0, 0, 64, 64);

    log.Add("-Upload");
    const int texture = GfxDevice::CreateTextureID();
    // 4 x 4 texels of 4 bytes each, all 200. The value has no effect on the log, which shows the
    // pixel pointer as "p".
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    device.UploadTexture2D(texture, kTexDim2D, pixels.data(), 4, 4, kTexFormatRGBA32, 1, 0, 0);
    device.SetTexture(kShaderFragment, 0, 0, texture, kTexDim2D, 0.0f);
    device.UploadTexture3D();

    log.Add("-Surface");
    const int target = GfxDevice::CreateTextureID();
    RenderSurfaceHandle color = device.CreateRenderColorSurface(target, 16, 16, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depthSurface = device.CreateRenderDepthSurface(0, 16, 16, 1, kDepthFormat24, 0);
    device.SetRenderTargets(1, &color, depthSurface, 0, 0);
    device.Clear(kGfxClearColor, black, 1.0f, 0);
    // Null handles take the place of both surfaces before these are destroyed, so neither is still
    // the current target at that point. The texture behind the color surface is deleted after it.
    RenderSurfaceHandle none = nullptr;
    device.SetRenderTargets(1, &none, nullptr, 0, 0);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depthSurface);
    device.DeleteTexture(target);

    log.Add("-Immediate");
    device.ImmediateBegin(kPrimitiveQuads);
    // Color and normal are given once and hold for all four vertices. A vertex takes the values
    // current when ImmediateVertex is called, so its texture coordinate has to come before it.
    device.ImmediateColor(1, 0, 0, 1);
    device.ImmediateNormal(0, 0, 1);
    device.ImmediateTexCoordAll(0, 0, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateTexCoord(0, 1, 0, 0);
    device.ImmediateVertex(1, 0, 0);
    device.ImmediateTexCoord(0, 1, 1, 0);
    device.ImmediateVertex(1, 1, 0);
    device.ImmediateTexCoord(0, 0, 1, 0);
    device.ImmediateVertex(0, 1, 0);
    device.ImmediateEnd();

    log.Add("-Buffers");
    // Created and deleted without data, to log what an unused VBO costs by itself.
    VBO* vbo = device.CreateVBO();
    device.DeleteVBO(vbo);
    // Deleted this late because it was set on the device in the upload group and the immediate
    // quad is drawn with it in place.
    device.DeleteTexture(texture);

    log.Add("-Mesh");
    // 12 bytes of position and 4 of color give the stride of 16 and the color offset of 12 used
    // below. The dynamic chunk copies the same array, so this must also match the layout for its
    // two channels.
    struct MeshVertex
    {
        float x, y, z;
        uint8_t rgba[4];
    };
    const MeshVertex quad[4] = {{-1, -1, 0, {255, 0, 0, 255}},
                                {1, -1, 0, {255, 0, 0, 255}},
                                {1, 1, 0, {255, 0, 0, 255}},
                                {-1, 1, 0, {255, 0, 0, 255}}};
    VertexBufferDesc desc;
    // Clears the channels and streams that are not filled in below.
    std::memset(&desc, 0, sizeof(desc));
    desc.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    desc.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    desc.streams[0] = {kChannelVertexBit | kChannelColorBit, 0, 16, 0, 0};
    desc.data = quad;
    desc.dataSize = sizeof(quad);
    desc.vertexCount = 4;
    const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
    VBO* mesh = device.CreateVBO();
    mesh->SetVertexData(desc);
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetIndexData({triangles, 6, 1});
    mesh->DrawIndexRange(channels, 0, 6, kTopologyTriangles, 0, 4);
    device.DeleteVBO(mesh);

    log.Add("-Dynamic");
    DynamicVBO& dynamic = device.GetDynamicVBO();
    void* chunkVertices = nullptr;
    void* chunkIndices = nullptr;
    // The order is reserve, fill, commit, render. No indices are requested for quads, so
    // chunkIndices is left unused. If the reservation fails, the group is skipped, which shows in
    // the log as missing draw calls.
    if (dynamic.ReserveChunk(kChannelVertexBit | kChannelColorBit, 4, 0, kDrawQuads, &chunkVertices, &chunkIndices))
    {
        std::memcpy(chunkVertices, quad, sizeof(quad));
        // Commits the 4 vertices just copied, the full number reserved, and no indices.
        dynamic.CommitChunk(4, 0);
        dynamic.RenderChunk(channels);
    }

    log.Add("-Frame");
    // Room for 4 x 4 pixels of 4 bytes, 64 in all. The content is not looked at, as just the calls
    // matter here.
    uint8_t shot[4 * 4 * 4];
    device.CaptureScreenshot(0, 0, 4, 4, shot);
    device.BeginFrame();
    device.EndFrame();
    device.PresentFrame();
    device.FinishRendering();
    log.Add("-Invalidate");
    // Comes last, so that dropping the cached state cannot change the calls logged for the groups
    // before it.
    device.InvalidateState();
}

