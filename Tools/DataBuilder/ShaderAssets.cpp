/*
 * Turns shader text into Shader objects and materials inside a build's serialized files, and
 * checks such text without adding anything. AddShaderFromFile reads a file and hands its text to
 * AddShaderFromText, which makes sure a graphics device and the shader parser exist before the
 * object is created. AddBuiltinShaders runs a fixed table through that path, registers the results
 * with the script mapper, then adds the particle and font materials and links the font to its
 * texture. The device, the graphics capabilities and the current shader name are process-wide
 * state shared by these calls.
 */
#include "Tools/DataBuilder/ShaderAssets.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include "External/glazework/Library/ShaderParser.h"
#include "External/glazework/Library/ShaderParserInterm.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/TextureImage.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderEntryPoints.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinParticles.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"

namespace
{
// Also the path name LinkBuiltinFont compares, through the writer, to tell this file's font from
// others.
const char* const kBuiltinResourceFile = "vireo default resources";

struct BuiltinShader
{
    // Stored references use this ID together with the file, so renumbering an entry changes what
    // other built files must refer to.
    SInt32 localID;
    // Relative to the shader folder given to AddBuiltinShaders.
    const char* file;
};

// The table's IDs; the shaders the table does not list (they are found by their shader
// names through the script mapper) take free IDs below the table's first.
const BuiltinShader kBuiltinShaders[] = {
    {60, "Shadow-ScreenBlur.shader"},
    {61, "Camera-DepthTexture.shader"},
    {62, "Camera-DepthNormalTexture.shader"},
    {63, "Internal-PrePassLighting.shader"},
    {64, "Internal-PrePassCollectShadows.shader"},
    {65, "Internal-CombineDepthNormals.shader"},
    {66, "Internal-BlitCopy.shader"},
    {67, "Shadow-ScreenBlurRotated.shader"},
    {68, "Internal-Clear.shader"},
    {102, "Internal-Flare.shader"},
    {105, "Internal-Halo.shader"},
    {9000, "Internal-GUITextureClip.shader"},
    {9001, "Internal-GUITextureClipText.shader"},
    {9002, "Internal-GUITexture.shader"},
    {9003, "Internal-GUITextureBlit.shader"},
    {10101, "Font.shader"},
    // Before the diffuse shader, which falls back to it.
    {8, "VertexLit.shader"},
    {7, "Normal-Diffuse.shader"},
    {9, "Skybox.shader"},
    {10301, "Particle-AlphaBlended.shader"},
};
// These two must match entries of the table above: AddBuiltinShaders picks the font and particle
// shaders out of its loop by ID. With no entry for 10301 the particle shader stays null and the
// whole call fails.
const SInt32 kFontShaderLocalID = 10101;
const SInt32 kParticleShaderLocalID = 10301;
const SInt32 kFontMaterialLocalID = 10100;

// The builder has no GPU: shaders are parsed on a device that draws nothing but answers as an
// OpenGL ES 2.0 device with that standard's least capabilities, the player's own target, so
// that a shader the player runs is not reported unsupported here.
class BuilderGfxDevice : public GfxDeviceNull
{
public:
    // The capabilities live in a global, not in the device, so making this object changes them for
    // the whole process. Callers make one only when no device is set, which leaves the
    // capabilities of an existing device alone.
    BuilderGfxDevice()
    {
        m_Renderer = kGfxRendererOpenGLES20;
        gGraphicsCaps.maxVertexAttribs = 8;
        gGraphicsCaps.maxTexImageUnits = 8;
        gGraphicsCaps.maxTexUnits = 8;
        gGraphicsCaps.maxTexCoords = 8;
        gGraphicsCaps.hasCubeTextures = true;
        gGraphicsCaps.hasSeparateAlphaBlend = true;
        gGraphicsCaps.hasBlendSubtract = true;
        gGraphicsCaps.hasRenderToTexture = true;
    }
};

// False when the file does not exist or the read fails. An empty file succeeds with an empty text
// and skips the read, as there are no bytes to fetch.
bool ReadText(const std::string& path, std::string& out)
{
    const size_t length = size_t(GetFileLength(path));
    if (!IsFileCreated(path))
        return false;
    out.assign(length, '\0');
    return length == 0 || ReadFromFile(path, &out[0], length);
}
}  // namespace

const char* GetBuiltinShaderFolder()
{
    return VIREO_BUILTIN_SHADER_FOLDER;
}

Shader* AddShaderFromText(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& text, SInt32 localID)
{
    // Parsing needs the shader globals and a device to make render states on. A second start
    // changes nothing.
    if (!HasGfxDevice())
        SetGfxDevice(new BuilderGfxDevice());
    GetShadersModule().InitShaderParser();
    Object* made = localID != 0 ? builder.CreateObject(file, ClassID_Shader, localID) : builder.CreateObject(file, ClassID_Shader);
    if (made == nullptr)
        return nullptr;
    Shader* shader = static_cast<Shader*>(made);
    shader->SetScript(text);
    // Has to follow SetScript, since the name is read back from the shader once it has taken its
    // text. AddBuiltinShaders registers the shader under the same GetName.
    shader->SetName(shader->GetName());
    return shader;
}

bool CheckShaderText(const std::string& text, int& line, std::string& message)
{
    if (!HasGfxDevice())
        SetGfxDevice(new BuilderGfxDevice());
    GetShadersModule().InitShaderParser();
    // The parser works with this global name, so it is put back after the parse and a check leaves
    // no trace in it.
    const std::string savedName = g_CurrentShaderName;
    ShaderErrors errors;
    Glazework::ParserShader* parsed =
        Glazework::ParseShaderText(text.data(), text.size(), int(kGfxRendererOpenGLES20), errors);
    const bool parses = parsed != nullptr;
    // Just the fact that a result came back matters here; deleting null is harmless.
    delete parsed;
    g_CurrentShaderName = savedName;
    // A text cut short fails at its end, which the parser counts as the line after a
    // closing line break.
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + (text.empty() || text.back() == '\n' ? 0 : 1);
    // Errors decide before the parse result does: a text that gave a parsed shader still fails if
    // a non-warning error was recorded. The first such error in the list is the one reported.
    for (const ShaderError& error : errors.GetErrors())
        if (!error.warning)
        {
            line = std::max(1, std::min(error.line, lines));
            message = error.message;
            return false;
        }
    // Covers a parser that returned nothing yet recorded no error, so that false always comes with
    // a line and a message.
    if (!parses)
    {
        line = 1;
        message = "the shader text does not parse";
        return false;
    }
    return true;
}

Shader* AddShaderFromFile(DataFolderBuilder& builder, SerializedFileWriter& file, const std::string& path, SInt32 localID)
{
    std::string text;
    if (!ReadText(path, text))
    {
        ErrorString(FormatString("Could not read the shader file '%s'", path.c_str()));
        return nullptr;
    }
    return AddShaderFromText(builder, file, text, localID);
}

Vireo::Material* AddMaterial(DataFolderBuilder& builder, SerializedFileWriter& file, Shader* shader,
                             const std::string& name, SInt32 localID)
{
    // As for shaders, 0 lets the builder choose the local ID.
    Object* made = localID != 0 ? builder.CreateObject(file, ClassID_Material, localID) : builder.CreateObject(file, ClassID_Material);
    if (made == nullptr)
        return nullptr;
    Vireo::Material* material = static_cast<Vireo::Material*>(made);
    material->SetShader(shader);
    material->SetName(name.c_str());
    return material;
}

namespace
{
const SInt32 kBuiltinFontLocalID = 10102;
const SInt32 kBuiltinFontTextureLocalID = 10103;
const unsigned kBuiltinFontTextureSide = 256;

// The built-in font, when the resources hold it, gets its glyph texture (8-bit alpha, empty
// until glyphs are asked for) and the font material, which draws that texture.
bool LinkBuiltinFont(DataFolderBuilder& builder, SerializedFileWriter& resources, Vireo::Material& material)
{
    // Fonts are gathered from all loaded objects, then narrowed by where the build stores them: a
    // font of a level or one outside the build fails the location test below.
    std::vector<Object*> fonts;
    Object::FindObjectsOfType(ClassID_Font, &fonts, true);
    Font* font = nullptr;
    for (Object* o : fonts)
    {
        const ObjectLocations::Location* at = builder.GetLocations().Find(o->GetInstanceID());
        if (at != nullptr && at->pathName == resources.GetPathName() && at->localID == kBuiltinFontLocalID)
            font = static_cast<Font*>(o);
    }
    // A build without the font is no failure; the material is kept, just without a texture. The
    // font must therefore be in the resources before AddBuiltinShaders runs, or it is silently
    // left unlinked.
    if (font == nullptr)
        return true;
    Texture2D* texture =
        static_cast<Texture2D*>(builder.CreateObject(resources, ClassID_Texture2D, kBuiltinFontTextureLocalID));
    if (texture == nullptr)
        return false;
    texture->Reset();
    texture->SetName("Arial");
    if (!texture->InitTexture(kBuiltinFontTextureSide, kBuiltinFontTextureSide, kTexFormatAlpha8, 0))
        return false;
    // InitTexture gives the storage, and clearing it makes every glyph pixel transparent. At one
    // byte a pixel, 256 by 256 takes 65536 bytes.
    std::memset(texture->GetRawImageData(), 0, texture->GetRawImageDataSize());
    // The links go both ways round: the font refers to the texture and the material, and the
    // material samples the same texture, so all three must be set together.
    font->SetTextureObject(PPtr<Object>(texture));
    font->SetDefaultMaterial(PPtr<Object>(&material));
    material.SetTexture(FastPropertyName("_MainTex"), texture);
    return true;
}
}

bool AddBuiltinShaders(DataFolderBuilder& builder, const std::string& shaderFolder)
{
    SerializedFileWriter& resources = builder.GetFile(kBuiltinResourceFile);
    // Without a usable mapper the shaders are still written, but none is registered and
    // FindBuiltinShader answers null.
    Object* mapperObject = builder.GetGlobalManager(ManagerContext::kScriptMapper);
    ScriptMapper* mapper = mapperObject != nullptr && mapperObject->IsDerivedFrom(ClassID_ScriptMapper)
                               ? static_cast<ScriptMapper*>(mapperObject)
                               : nullptr;
    // Fallbacks are found through the mapper in the manager table, as in the player.
    if (mapper != nullptr && GetManagerPtrFromTable(ManagerContext::kScriptMapper) == nullptr)
        SetManagerInTable(ManagerContext::kScriptMapper, mapper);
    Shader* fontShader = nullptr;
    Shader* particleShader = nullptr;
    for (const BuiltinShader& entry : kBuiltinShaders)
    {
        // The first shader that fails ends the call, and those already added stay in the builder,
        // so the caller should treat false as a failed build.
        Shader* shader = AddShaderFromFile(builder, resources, AppendPathName(shaderFolder, entry.file), entry.localID);
        if (shader == nullptr)
            return false;
        // Registering inside the loop lets a later entry find an earlier one by name: shader 8 is
        // in the mapper by the time shader 7, which falls back to it, is parsed.
        if (mapper != nullptr)
            mapper->AddShader(shader, shader->GetName());
        if (entry.localID == kFontShaderLocalID)
            fontShader = shader;
        if (entry.localID == kParticleShaderLocalID)
            particleShader = shader;
    }
    if (particleShader == nullptr || !AddBuiltinParticleMaterial(builder, resources, *particleShader))
        return false;
    // Comes after the loop because it needs the font shader, and before LinkBuiltinFont, which
    // gives this material its texture.
    Vireo::Material* fontMaterial = AddMaterial(builder, resources, fontShader, "Arial", kFontMaterialLocalID);
    if (fontMaterial == nullptr)
        return false;
    return LinkBuiltinFont(builder, resources, *fontMaterial);
}

// Looks in the builder's own mapper, not the manager table, so the answer belongs to this build.
Shader* FindBuiltinShader(DataFolderBuilder& builder, const char* name)
{
    Object* mapper = builder.GetGlobalManager(ManagerContext::kScriptMapper);
    return mapper != nullptr && mapper->IsDerivedFrom(ClassID_ScriptMapper) ? static_cast<ScriptMapper*>(mapper)->FindShader(name)
                                                                            : nullptr;
}
