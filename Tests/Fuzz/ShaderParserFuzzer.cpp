// Feeds arbitrary bytes to the shader-description parser and builds what it accepts on the
// null device: no input may crash, leak or hang the scanner, the grammar or the driver.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "External/glazework/Library/ShaderParser.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

// The global operator new stays the C library's, so that the sanitizer tracks every object.
void LinkGlobalNewDelete() {}

namespace
{
std::unique_ptr<GfxDevice> gDevice;
Glazework::IntShader* gLastShader = nullptr;

Glazework::IntShader* FindLast(const std::string&, Glazework::ShaderDependencyList*, bool)
{
    return gLastShader;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    SetMainThreadID(GetCurrentThreadID());
    GetMemoryManager().ThreadInitialize();
    ExecuteRuntimeInitializations();
    gDevice.reset(CreateNullGfxDevice());
    SetGfxDevice(gDevice.get());
    Glazework::InitializePropertySheets();
    // Fallbacks and used passes find the previous input's shader.
    Glazework::SetShaderLookupFunction(&FindLast);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    static unsigned runs = 0;
    ShaderErrors errors;
    Glazework::ParserShader* parsed = nullptr;
    Glazework::ShaderDependencyList dependencies;
    Glazework::IntShader* shader = Glazework::ParseShader(reinterpret_cast<const char*>(data), size, &dependencies,
                                                          false, &parsed, errors, kGfxRendererOpenGLES20);
    delete parsed;
    if (shader)
    {
        shader->UpdateActiveSubShader();
        for (int i = 0; i < shader->GetSubShaderCount(); ++i)
            for (int p = 0; p < shader->GetSubShader(i).GetPassCount(); ++p)
                shader->GetSubShader(i).GetPass(p)->ApplyPass(shader->GetDefaultProperties());
        Glazework::Pass::ReleaseGrabTextures();
        delete gLastShader;
        gLastShader = shader;
    }
    // The name tables grow with every new name; start them again now and then.
    if (++runs % 4096 == 0)
    {
        delete gLastShader;
        gLastShader = nullptr;
        Glazework::CleanupPropertySheets();
        ClearTagTable();
        ShaderKeywords::Cleanup();
        FastPropertyName::Cleanup();
        Glazework::InitializePropertySheets();
    }
    return 0;
}
