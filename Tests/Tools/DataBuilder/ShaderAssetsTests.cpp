/*
 * Builds data folders holding shaders, materials and a mesh, then reads the written files back and
 * checks names, values and references. A test fills a DataFolderBuilder, writes it to a temporary
 * folder and passes one of the files to the fixture's ReadFile, which gives the objects new
 * instance IDs, reads them with a hook that resolves references, and wakes them. Read then finds
 * an object by its local ID, so ReadFile has to come first. The last test needs no files and
 * checks the line and message reported for shader texts that do not parse.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Serialize/FileCacher.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Tools/DataBuilder/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/File.h"
#include "Tests/Support/ReportCapture.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"
#include "Tools/DataBuilder/ShaderAssets.h"

namespace
{
// The values come back in the checks: the "Transparent" queue as 3000 and the color as the
// material's saved "_Color". Its components 0.5 and 0.25 are exact in binary floating point, so
// they can be compared for equality.
const char kTint[] =
    "Shader \"Test/Tint\" {\n"
    "  Properties { _Color (\"Color\", Color) = (1,0.5,0.25,1) _MainTex (\"Base\", 2D) = \"white\" {} }\n"
    "  SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { SetTexture [_MainTex] { constantColor [_Color] combine constant } } }\n"
    "}\n";

class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = testing::TempDir() + "vireo-shaderassets-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated copy
        // of the pattern. It returns null on failure, which leaves the path empty.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        m_Path = made != nullptr ? made : "";
    }
    ~TempFolder()
    {
        // An empty path means that no folder was made, so there is nothing to remove.
        if (!m_Path.empty())
            std::system(("rm -rf '" + m_Path + "'").c_str());
    }
    std::string File(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// References within the file being read go to the objects read from it.
std::map<SInt32, SInt32> gInstanceOfLocalID;
// The hook is a plain function with no context argument, so the table it searches is a global. A
// reference into another file, or to a local ID that is not in the table, resolves to 0, the null
// reference.
SInt32 ResolveWithinFile(const LocalIdentifier& identifier)
{
    if (identifier.fileID != 0)
        return 0;
    std::map<SInt32, SInt32>::const_iterator found = gInstanceOfLocalID.find(identifier.pathID);
    return found != gInstanceOfLocalID.end() ? found->second : 0;
}

class ShaderAssetsBuildTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeDataBuilderEngine(); }
    void TearDown() override
    {
        // The fixture owns what ReadFile created, so tests must not destroy these objects
        // themselves.
        for (std::map<SInt32, Object*>::value_type& pair : m_Read)
            Object::DestroyObject(pair.second);
        m_Read.clear();
    }
    // Every object of a written file by its local ID, read into objects of their own and woken.
    bool ReadFile(const std::string& path)
    {
        SerializedFile file;
        if (!file.InitializeRead(path, nullptr, FileCacherRead::kSerializedFileBlockSize, 2, 0))
            return false;
        // The counter is static and moves on by 2 for each object, from 900002, so objects of a
        // later ReadFile call do not reuse earlier IDs.
        static int nextInstanceID = 900000;
        gInstanceOfLocalID.clear();
        // IDs are handed out to the whole file before the first object is read. Otherwise a
        // material stored ahead of its shader would find no entry for it and lose the reference.
        for (const SerializedFile::ObjectInfo& info : file.GetObjects())
            gInstanceOfLocalID[info.localIdentifierInFile] = nextInstanceID += 2;
        BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(&ResolveWithinFile);
        for (const SerializedFile::ObjectInfo& info : file.GetObjects())
        {
            Object* object = nullptr;
            file.ReadObject(info.localIdentifierInFile, gInstanceOfLocalID[info.localIdentifierInFile], kCreateObjectDefault, false, &object);
            m_Read[info.localIdentifierInFile] = object;
        }
        // The hook is process-wide, so it is taken out again before other code reads objects.
        BinaryReadTransfer::SetLocalIdentifierToInstanceIDHook(nullptr);
        // Woken in file order, as the loader wakes what it read: shaders parse their text.
        for (std::map<SInt32, Object*>::value_type& pair : m_Read)
            if (pair.second != nullptr)
                pair.second->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return true;
    }
    // An unknown local ID and an object of another type both give null, so a single null check in
    // a test covers the two cases.
    template<class T> T* Read(SInt32 localID) { return dynamic_cast<T*>(m_Read[localID]); }

    std::map<SInt32, Object*> m_Read;
};
}  // namespace

// A shader from text, a material for it and a mesh travel through a shared-assets file and
// read back: the material finds its shader again.
TEST_F(ShaderAssetsBuildTest, ShaderMaterialAndMeshLoadBackFromTheSharedAssets)
{
    TempFolder folder;
    // Just these local IDs leave the block below; what is checked after it comes from the written
    // file and not from the builder's objects.
    SInt32 shaderID = 0, materialID = 0, meshID = 0;
    {
        DataFolderBuilder builder;
        SerializedFileWriter& shared = builder.GetSharedAssetsFile(0);
        Shader* shader = AddShaderFromText(builder, shared, kTint);
        ASSERT_NE(nullptr, shader);
        EXPECT_STREQ("Test/Tint", shader->GetName());
        Vireo::Material* material = AddMaterial(builder, shared, shader, "Tinted");
        ASSERT_NE(nullptr, material);
        Mesh* mesh = static_cast<Mesh*>(builder.CreateObject(shared, ClassID_Mesh));
        ASSERT_NE(nullptr, mesh);
        BuildPrimitiveMesh(*mesh, kPrimitiveQuad);
        mesh->SetName("Quad");
        {
            // The capture has a block of its own, so it counts the report of the missing file and
            // nothing from the steps around it. The failed call must return null and leave the
            // builder able to write.
            ReportCapture capture;
            EXPECT_EQ(nullptr, AddShaderFromFile(builder, shared, folder.File("missing.shader")));
            ASSERT_EQ(1u, capture.Count());
            EXPECT_EQ("Could not read the shader file '" + folder.File("missing.shader") + "'", capture.Reports()[0].message);
        }
        // Objects are known by instance ID while building and by local ID in the file. The
        // locations translate between the two, and are asked while the builder still exists.
        const ObjectLocations& locations = builder.GetLocations();
        shaderID = locations.Find(shader->GetInstanceID())->localID;
        materialID = locations.Find(material->GetInstanceID())->localID;
        meshID = locations.Find(mesh->GetInstanceID())->localID;
        ASSERT_TRUE(builder.Write(folder.File("Data")));
    }

    ASSERT_TRUE(ReadFile(folder.File("Data/sharedassets0.assets")));
    Vireo::Material* material = Read<Vireo::Material>(materialID);
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Tinted", material->GetName());
    Shader* shader = material->GetShaderReference();
    ASSERT_NE(nullptr, shader);
    // Comparing pointers shows that the reference leads to the very object read from this file,
    // not to another shader of the same name.
    EXPECT_EQ(shader, Read<Shader>(shaderID));
    EXPECT_STREQ("Test/Tint", shader->GetName());
    EXPECT_EQ(3000, material->GetRenderQueue());
    // The material was given no color of its own here, so the saved value must have come from the
    // default in the shader's Properties block.
    const ColorRGBAf* saved = material->GetSavedProperties().FindColor(FastPropertyName("_Color"));
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(ColorRGBAf(1, 0.5f, 0.25f, 1), *saved);
    Mesh* mesh = Read<Mesh>(meshID);
    ASSERT_NE(nullptr, mesh);
    // A quad has four corners, which its triangles share.
    EXPECT_EQ(4u, mesh->GetVertexCount());
}

// Every built-in shader goes into the default resources under the table's IDs, loads from there, and "mainData"'s script mapper finds them by their shader names.
TEST_F(ShaderAssetsBuildTest, BuiltinShadersLoadFromTheDefaultResources)
{
    TempFolder folder;
    {
        DataFolderBuilder builder;
        // The script mapper fetched below is one of the global managers, so they are created
        // before the shaders are added.
        builder.CreateGlobalManagers();
        ASSERT_TRUE(AddBuiltinShaders(builder, GetBuiltinShaderFolder()));
        ScriptMapper& mapper = *static_cast<ScriptMapper*>(builder.GetGlobalManager(ManagerContext::kScriptMapper));
        for (const char* name : {"Diffuse", "VertexLit", "RenderFX/Skybox", "Hidden/BlitCopy", "GUI/Text Shader"})
            EXPECT_NE(nullptr, mapper.FindShader(name)) << name;
        ASSERT_TRUE(builder.Write(folder.File("Data")));
        // The mapper in "mainData" names the built-in file by the path the player maps to it.
        const std::vector<FileIdentifier>& externals = builder.GetFile("mainData").GetExternalReferences();
        // One entry is enough for many shaders, because they share a file.
        ASSERT_EQ(1u, externals.size());
        EXPECT_EQ("Library/vireo default resources", externals[0].pathName);

        // Capturing starts after the successful build, so the single report counted belongs to the
        // folder that does not exist.
        ReportCapture capture;
        DataFolderBuilder refused;
        EXPECT_FALSE(AddBuiltinShaders(refused, folder.File("nowhere")));
        EXPECT_EQ(1u, capture.Count());
    }

    ASSERT_TRUE(ReadFile(folder.File("Data/vireo default resources")));
    struct Case { SInt32 localID; const char* shader; };
    // The local IDs are fixed numbers and not looked up as in the first test, so a change in the
    // numbering fails here.
    const Case cases[] = {
        {66, "Hidden/BlitCopy"},
        {68, "Hidden/Internal-Clear"},
        {9002, "Hidden/Internal-GUITexture"},
        {9003, "Hidden/Internal-GUITextureBlit"},
        {9000, "Hidden/Internal-GUITextureClip"},
        {9001, "Hidden/Internal-GUITextureClipText"},
        {10101, "GUI/Text Shader"},
    };
    for (const Case& c : cases)
    {
        Shader* shader = Read<Shader>(c.localID);
        ASSERT_NE(nullptr, shader) << c.shader;
        EXPECT_STREQ(c.shader, shader->GetName());
    }
    // The material sits next to its shader, 10100 beside 10101, and refers to it within the same
    // file, so the hook can resolve the reference.
    Vireo::Material* fontMaterial = Read<Vireo::Material>(10100);
    ASSERT_NE(nullptr, fontMaterial);
    ASSERT_NE(nullptr, fontMaterial->GetShaderReference());
    EXPECT_STREQ("GUI/Text Shader", fontMaterial->GetShaderReference()->GetName());
}

// The builder refuses a shader text that does not parse, naming the line the parser stopped
// on (a text cut short stops on its last line); a text that parses passes.
TEST(ShaderAssetsCheck, ATextThatDoesNotParseIsRefusedWithItsLine)
{
    // This test does not use the fixture, so it has to initialize the engine itself.
    InitializeDataBuilderEngine();
    int line = 0;
    std::string message;
    EXPECT_TRUE(CheckShaderText(kTint, line, message)) << line << ": " << message;
    EXPECT_TRUE(CheckShaderText("Shader \"X\" { SubShader { Pass { } } }", line, message)) << message;

    const struct
    {
        const char* text;
        int line;
    } cases[] = {
        {"Shader \"X\" { SubShader { Pass { } }", 1},
        {"Shader \"X\" {\n SubShader {\n  Pass { }\n }\n", 4},
        {"Shader \"X\" {\n SubShader {\n  Pass { Cull Sideways }\n }\n}\n", 3},
        {"Shader \"X\" { SubShader { Pass { } } } }", 1},
        {"Shader \"X", 1},
        {"", 1},
        {"not a shader\n", 1},
    };
    for (const auto& c : cases)
    {
        // Both outputs are cleared for each text, so a result left from the previous one cannot
        // satisfy the checks.
        line = 0;
        message.clear();
        EXPECT_FALSE(CheckShaderText(c.text, line, message)) << c.text;
        EXPECT_EQ(c.line, line) << c.text;
        EXPECT_FALSE(message.empty()) << c.text;
    }
    line = 0;
    EXPECT_FALSE(CheckShaderText("Shader \"X\" { SubShader { Pass { } }", line, message));
    // The table asks just for some message; here the exact wording for a text cut short is fixed.
    EXPECT_EQ("Parse error: syntax error", message);
}
