/*
 * Builds the level whose picture shows two procedural and two block-compressed textures side by
 * side on unlit quads. AddProceduralLevel first adds the built-in resources, then splits its
 * objects between two files: the game objects and their components go into the level file, while
 * the mesh, package, textures, materials and script go into the shared assets file. The helpers in
 * the unnamed namespace make one quad or one material each and report failure as false or null,
 * which the main function passes on. A failure stops the build at once, and objects already added
 * stay in the builder.
 */
#include "Tools/DataBuilder/Scripting/ProceduralLevel.h"

#include <cstring>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/BuiltinResources.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"
#include "Tools/DataBuilder/Scripting/ScriptDataBuilder.h"

namespace
{
    // Lighting is off and the texture is the only input, so a quad's pixels follow the texels
    // alone and can be compared with the colour constants in the header.
    const char* kUnlitTextureShader =
        "Shader \"Unlit/Texture\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} }"
        " SubShader { Pass { Lighting Off SetTexture [_MainTex] { combine texture } } } }";
    // These identifiers are written both into the package's graph and into the material and
    // texture that refer to it, so the two sides have to keep using the same constants.
    const uint32_t kOutputID = 1, kSeedID = 2;

    Vector3f At(const float p[3]) { return Vector3f(p[0], p[1], p[2]); }

    // Makes one quad in the level file out of a mesh and material that the caller has already put
    // into the shared file. All three objects are created and checked before any is touched, so a
    // failure never leaves a half-wired quad behind the dereferences below.
    bool AddQuad(DataFolderBuilder& builder, SerializedFileWriter& level, Mesh& mesh, Vireo::Material& material,
                 const char* name, const float position[3])
    {
        Vireo::GameObject* go = builder.CreateGameObject(level, name);
        MeshFilter* filter = builder.CreateObject<MeshFilter>(level);
        MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
        if (go == nullptr || filter == nullptr || renderer == nullptr)
            return false;
        go->QueryComponent<Transform>()->SetLocalPosition(At(position));
        go->AttachComponentQuiet(*filter);
        go->AttachComponentQuiet(*renderer);
        go->Activate();
        filter->SetSharedMeshFromObject(&mesh);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(&material, 0);
        return true;
    }

    // Stores the texture as an instance ID in the material's saved properties, creating the
    // "_MainTex" entry if it is missing. The name has to match the property declared in
    // kUnlitTextureShader.
    void SetMainTexture(Vireo::Material& material, Object& texture)
    {
        material.GetSavedProperties().GetOrInsertTexEnv(FastPropertyName("_MainTex")).m_Texture.instanceID =
            texture.GetInstanceID();
    }

    // A procedural material of the package's graph with one RGBA output, and that output.
    ProceduralMaterial* AddProceduralMaterial(DataFolderBuilder& builder, SerializedFileWriter& shared, Shader& shader,
                                              SubstanceArchive& package, const char* name, int loadingBehavior)
    {
        ProceduralMaterial* material = builder.CreateObject<ProceduralMaterial>(shared);
        ProceduralTexture* output = builder.CreateObject<ProceduralTexture>(shared);
        if (material == nullptr || output == nullptr)
            return nullptr;
        material->SetName(name);
        material->SetShader(&shader);
        // The same name as the graph's in AddProceduralLevel; the two strings are separate
        // literals and have to change together.
        material->SetPrototypeName("Solid");
        material->GetPackageReference() = &package;
        material->SetLoadingBehavior(loadingBehavior);
        material->SetSizeSettings(4, 4);
        SubstanceInput seed;
        // Mirrors the one input the graph declares: the same name, type 4 and identifier kSeedID.
        seed.name = "$randomseed";
        seed.internalType = 4;
        seed.internalIndex = 0;
        seed.internalIdentifier = kSeedID;
        material->GetInputs().push_back(seed);
        output->SetName(FormatString("%s Diffuse", name).c_str());
        // The output's identifier fills both halves of the 64-bit value: with kOutputID 1 this
        // gives 0x0000000100000001. The widening comes before the shift because shifting a 32-bit
        // value by 32 is undefined.
        output->SetSubstanceTextureUID(UInt64(kOutputID) << 32 | kOutputID);
        output->SetType(1);
        output->SetFormat(1);
        // Material and output refer to each other, the output through this reference and the
        // material through its texture list. The output is also the material's "_MainTex", which
        // is what the quad draws.
        output->GetSubstanceMaterialReference() = material;
        material->GetTextureReferences().push_back(output);
        SetMainTexture(*material, *output);
        return material;
    }

    Vireo::Material* AddTextureMaterial(DataFolderBuilder& builder, SerializedFileWriter& shared, Shader& shader,
                                        const char* name, int side, int format, const uint8_t* blocks, size_t size)
    {
        Texture2D* texture = builder.CreateObject<Texture2D>(shared);
        Vireo::Material* material = AddMaterial(builder, shared, &shader, name);
        // InitTexture has to succeed before the raw data is measured, and the size test keeps the
        // copy below within the texture's storage.
        if (texture == nullptr || material == nullptr || !texture->InitTexture(side, side, format, 0) ||
            texture->GetRawImageDataSize() < size)
            return nullptr;
        texture->SetName(name);
        std::memcpy(texture->GetRawImageData(), blocks, size);
        SetMainTexture(*material, *texture);
        return material;
    }
}

bool AddProceduralLevel(DataFolderBuilder& builder, ScriptDataBuilder& scripts, const std::string& sampleAssembly)
{
    if (!AddBuiltinResources(builder, GetBuiltinFontFile()) || !AddPrimitiveMeshes(builder) ||
        !AddBuiltinShaders(builder, GetBuiltinShaderFolder()))
        return false;
    SerializedFileWriter& level = builder.GetLevelFile(0);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
    // The level's quads and logger component use the mesh, materials and script of the shared
    // file, so the level lists that file as an external reference before any of them is made.
    level.AddExternalReference(FileIdentifier(shared.GetPathName(), 0, VireoGUID()));

    Vireo::GameObject* cameraObject = builder.CreateGameObject(level, "Main Camera");
    Camera* camera = builder.CreateObject<Camera>(level);
    MonoScript* logger = scripts.AddScript(shared, "FrameLogger", "", sampleAssembly);
    if (cameraObject == nullptr || camera == nullptr || logger == nullptr)
        return false;
    cameraObject->QueryComponent<Transform>()->SetLocalPosition(At(kProceduralCameraPosition));
    cameraObject->Activate();
    camera->SetClearFlags(Camera::kSolidColor);
    camera->SetBackgroundColor(
        ColorRGBAf(kProceduralClearColor[0], kProceduralClearColor[1], kProceduralClearColor[2], 1.0f));
    camera->SetFieldOfView(kProceduralFieldOfView);
    cameraObject->AttachComponentQuiet(*camera);
    // The component is added to the camera's object first, since the fields are set on it. Their
    // values are passed as text, hence the formatting of the numbers.
    MonoBehaviour* frames = scripts.AddScriptComponent(level, *cameraObject, *logger);
    if (frames == nullptr || !scripts.SetField(*frames, "quitAfterFrames", FormatString("%d", kProceduralFrames)) ||
        !scripts.SetField(*frames, "screenshotFrame", FormatString("%d", kProceduralScreenshotFrame)) ||
        !scripts.SetField(*frames, "screenshotName", kProceduralScreenshot))
        return false;

    Shader* unlit = AddShaderFromText(builder, shared, kUnlitTextureShader);
    Mesh* quad = builder.CreateObject<Mesh>(shared);
    SubstanceArchive* package = builder.CreateObject<SubstanceArchive>(shared);
    if (unlit == nullptr || quad == nullptr || package == nullptr)
        return false;
    quad->SetName("Procedural Quad");
    BuildPrimitiveMesh(*quad, kPrimitiveQuad);

    // One graph with one input and one output serves both procedural materials.
    ProceduralKitPackageGraph graph;
    graph.name = "Solid";
    graph.inputs = {{kSeedID, 4, "$randomseed"}};
    ProceduralKitPackageOutput output = {kOutputID, 1, {}, {}, 2};
    // Both colours of the output get the same value, so it is uniform whichever of the two is
    // used. The components are 0 to 255 integers and have to stay in that range to survive the
    // cast to a byte.
    for (int c = 0; c < 3; ++c)
        output.first[c] = output.second[c] = uint8_t(kProceduralGeneratedColor[c]);
    output.first[3] = output.second[3] = 255;
    graph.outputs = {output};
    package->SetName("Solid Package");
    package->SetPackageData(ProceduralKitWritePackage({graph}));

    // Each call makes its own material and output texture over the one package, so the two quads
    // differ only in name, place and loading behaviour.
    ProceduralMaterial* generated = AddProceduralMaterial(builder, shared, *unlit, *package, "Generated", 1);
    ProceduralMaterial* deferred = AddProceduralMaterial(builder, shared, *unlit, *package, "Deferred", 0);

    // PVRTC 4 bpp, 8 x 8: four opaque blocks of (31, 0, 31) in both colours.
    uint8_t pvrtc[32] = {};
    // An 8 x 8 image at 4 bits per pixel is four blocks of 8 bytes. The first four bytes of each,
    // the modulation data, stay zero; the colours fill the last four, low byte first.
    for (int b = 0; b < 4; ++b)
    {
        // The top bit marks each colour opaque. The first colour has only 4 bits of blue, set to
        // 15 and shifted past bit 0, which is the modulation mode flag and stays clear; 15 widens
        // to the same 31 as the second colour's blue. The words are 0xFC1E and 0xFC1F, stored as
        // 1E FC 1F FC.
        const uint16_t a = uint16_t(0x8000 | 31 << 10 | 0 << 5 | 15 << 1), c = uint16_t(0x8000 | 31 << 10 | 31);
        pvrtc[b * 8 + 4] = uint8_t(a);
        pvrtc[b * 8 + 5] = uint8_t(a >> 8);
        pvrtc[b * 8 + 6] = uint8_t(c);
        pvrtc[b * 8 + 7] = uint8_t(c >> 8);
    }
    // The first three bytes hold a 5-bit base above a 3-bit difference of zero: 0x80 is 16 and
    // 0x40 is 8. In the fourth, 0x02 sets the differential bit and leaves both table numbers 0.
    // The bases widen to (132, 66, 0), and the zero pixel indices add 2 to each channel, giving
    // (134, 68, 2).
    const uint8_t etc2[8] = {0x80, 0x40, 0x00, 0x02, 0, 0, 0, 0};
    Vireo::Material* pvrtcMaterial = AddTextureMaterial(builder, shared, *unlit, "PVRTC", 8, 33, pvrtc, sizeof pvrtc);
    Vireo::Material* etc2Material = AddTextureMaterial(builder, shared, *unlit, "ETC2", 4, 45, etc2, sizeof etc2);
    // The null tests have to come before the quads, as the evaluation stops at the first failure
    // and the materials are dereferenced only after it.
    return generated != nullptr && deferred != nullptr && pvrtcMaterial != nullptr && etc2Material != nullptr &&
           AddQuad(builder, level, *quad, *generated, "Generated", kProceduralGeneratedPosition) &&
           AddQuad(builder, level, *quad, *deferred, "Deferred", kProceduralDeferredPosition) &&
           AddQuad(builder, level, *quad, *pvrtcMaterial, "PVRTC", kProceduralPVRTCPosition) &&
           AddQuad(builder, level, *quad, *etc2Material, "ETC2", kProceduralETC2Position);
}
