/*
 * Checks shader assets from their text to the drawn pixel: parsing, tags and subshader choice, the
 * default shader that stands in for a broken one, lookup by name, fallbacks, and saving and
 * loading. Most tests make their shaders with NewShader, which parses the text and files the
 * result in the fixture's script mapper, where lookups and fallbacks then find it. A shader has to
 * be made before another one that names it as its fallback. The last test goes through the shaders
 * module's start-up and shut-down instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "External/glazework/Library/ShaderAssetParser.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderEntryPoints.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tests/Support/ReportCapture.h"

namespace
{
// The two subshaders differ in each thing the tests ask about: LOD, RenderType, queue and light
// mode. Only the second has a shadow caster.
const char kTwoSubShaders[] =
    "Shader \"Test/Two\" {\n"
    "  SubShader { Tags { \"RenderType\" = \"Opaque\" } LOD 300 Pass { Color (0,1,0,1) } }\n"
    "  SubShader { Tags { \"RenderType\" = \"Cheap\" \"Queue\" = \"Transparent\" } LOD 100\n"
    "    Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Color (0,0,1,1) } }\n"
    "}\n";

TEST_F(ShaderAssetTest, ShaderFromTextFindsItsSubShadersTagsAndShadowPass)
{
    Shader* shader = NewShader(kTwoSubShaders);
    ASSERT_TRUE(shader->IsSupported());
    EXPECT_STREQ("Test/Two", shader->GetName());
    Glazework::IntShader* parsed = shader->GetShaderLabShader();
    ASSERT_EQ(2, parsed->GetSubShaderCount());
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
    // Counts the passes of the active subshader, here the first, and not those of the whole
    // shader.
    EXPECT_EQ(1, shader->GetPassCount());

    const int renderType = GetTagID("RenderType");
    // The search returns the index of the subshader with that tag value, or -1 when none has it.
    EXPECT_EQ(1, shader->FindSubShaderByTag(renderType, GetTagID("Cheap")));
    EXPECT_EQ(-1, shader->FindSubShaderByTag(renderType, GetTagID("Nothing")));
    EXPECT_EQ(GetTagID("Opaque"), GetShaderTagValue(*shader, renderType, true));
    // The second subshader names Transparent, 3000. The first has no Queue tag and gets 2000, the
    // value of Geometry.
    EXPECT_EQ(3000, GetSubShaderRenderQueue(*shader, 1));
    EXPECT_EQ(2000, GetSubShaderRenderQueue(*shader, 0));

    // The shadow caster of the second subshader is the shader-wide one, found case-blind.
    ASSERT_NE(nullptr, shader->GetShadowCasterPass());
    EXPECT_EQ(parsed->GetSubShader(1).GetPass(0), shader->GetShadowCasterPass());
    EXPECT_EQ(nullptr, shader->GetShadowCollectorPass());
    // Asked about subshader 0, which has no caster of its own, the answer is still yes, thanks to
    // the shader-wide pass.
    EXPECT_TRUE(shader->HasShadowCasterPass(0));

    // Lowering the maximum LOD below the first subshader's picks the second.
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(1, shader->GetActiveSubShaderIndex());
    // The limit is global, so it goes back to the largest int. That also shows the shader choosing
    // its first subshader again, with no update call from the test.
    Shader::SetGlobalMaximumLOD(0x7FFFFFFF);
    EXPECT_EQ(0, shader->GetActiveSubShaderIndex());
}

TEST_F(ShaderAssetTest, BrokenShaderPrintsUnsupportedAndDrawsMagentaThroughTheDefault)
{
    // Pins the length of the built-in text, so that a change of even one blank is noticed.
    EXPECT_EQ(150u, std::string(Shader::GetDefaultShaderText()).size());
    ReportCapture capture;
    // "Sideways" is no cull mode, so parsing fails after the name has been read. That is why the
    // shader still has its name and the console line can show it.
    Shader* shader = NewShader("Shader \"Test/Broken\" { SubShader { Pass { Cull Sideways } } }");
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_STREQ("Test/Broken", shader->GetName());
    EXPECT_NE(std::string::npos, capture.Console().find("Unsupported: Test/Broken\n")) << capture.Console();

    Shader* fallback = Shader::GetDefaultShader();
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(kHideAndDontSave, fallback->GetHideFlags());
    EXPECT_STREQ("Default", fallback->GetName());
    // The broken shader has no model of its own and shares the default's, which is how ApplyPass
    // below can work on it and give magenta.
    EXPECT_EQ(fallback->GetShaderLabShader(), shader->GetShaderLabShader());

    Glazework::PropertySheet sheet;
    // Cleared to black first, so the magenta can only come from the draw.
    Clear(0, 0, 0);
    const VertexChannelMap* channels = shader->ApplyPass(0, 0, &sheet);
    ASSERT_NE(nullptr, channels);
    DrawScreen(channels);
    ExpectPixelNear(255, 0, 255, ReadPixel(32, 32), "broken shader");

    // A fixed text makes the same asset its own shader again.
    EXPECT_TRUE(shader->SetScript(kTwoSubShaders));
    EXPECT_TRUE(shader->IsSupported());
}

// Texts cut short: a string left open before the name is known names the asset instead, and a
// shader without its last brace is unsupported, not taken as complete.
TEST_F(ShaderAssetTest, ShadersCutShortAreUnsupportedAndNamed)
{
    struct Case
    {
        const char* what;
        const char* text;
        const char* console;
    };
    const Case cases[] = {
        {"unterminated name", "Shader \"Test/Cut { SubShader { Pass { Color (1,1,1,1) } } }", "Unsupported: Ground\n"},
        {"last brace missing", "Shader \"Test/Open\" { SubShader { Pass { Color (1,1,1,1) } }", "Unsupported: Test/Open\n"},
        {"last brace missing after a fallback", "Shader \"Test/Tail\" { SubShader { Pass { } } Fallback \"Diffuse\"",
         "Unsupported: Test/Tail\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Made by hand because the name has to be set before the text is parsed, and NewShader
        // leaves no room for that.
        Shader* shader = Keep(static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault))));
        // Sets the object's own name. It shows up in the console only when the text yields none:
        // the unterminated string reports "Ground", the other two cases the name they declare.
        shader->NamedObject::SetName("Ground");
        ReportCapture capture;
        EXPECT_FALSE(shader->SetScript(c.text));
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_NE(std::string::npos, capture.Console().find(c.console)) << capture.Console();
    }
}

// An exact name is matched with its case and without trimming at the end, so "diffuse" and
// "Diffuse " find nothing. Names from older content, some with a leading blank, are led to the
// present shader, and give null when that shader is not loaded, as with " Glossy".
TEST_F(ShaderAssetTest, ScriptMapperFindsByNameAndThroughOldNames)
{
    Shader* diffuse = NewShader("Shader \"Diffuse\" { SubShader { Pass { Color (1,1,1,1) } } }");
    Shader* terrain = NewShader("Shader \"Nature/Terrain/Diffuse\" { SubShader { Pass { Color (1,1,1,1) } } }");
    Shader* legacy = NewShader("Shader \"Legacy Shaders/Diffuse Fast\" { SubShader { Pass { Color (1,1,1,1) } } }");
    struct Case
    {
        const char* name;
        Shader* expected;
    };
    const Case cases[] = {
        {"Diffuse", diffuse},
        {" Diffuse", diffuse},
        {"Diffuse ", nullptr},
        {"diffuse", nullptr},
        {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", terrain},
        {"Diffuse Fast", legacy},
        {" Diffuse (fast)", legacy},
        {" Glossy", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, m_Mapper->FindShader(c.name)) << '"' << c.name << '"';

    // Among shaders of one name, in ascending instance IDs, each later one replaces the
    // candidate unless it is one of the engine's hidden ones; a destroyed one is skipped.
    Shader* other = NewShader("Shader \"Diffuse\" { SubShader { Pass { Color (1,0,0,1) } } }");
    // Which of the two shaders has the lower instance ID is not assumed but read, since the
    // outcome depends on that order.
    Shader* low = diffuse->GetInstanceID() < other->GetInstanceID() ? diffuse : other;
    Shader* high = low == diffuse ? other : diffuse;
    EXPECT_EQ(high, m_Mapper->FindShader("Diffuse"));
    high->SetHideFlags(kHideAndDontSave);
    // The higher one is hidden now and may not replace the candidate, so the lower one stays.
    EXPECT_EQ(low, m_Mapper->FindShader("Diffuse"));
    EXPECT_EQ(low, m_Mapper->FindShader(" Diffuse"));
    low->SetHideFlags(kHideAndDontSave);
    // With both hidden, the lower one is taken first as the only candidate, and the hidden higher
    // one cannot replace it.
    EXPECT_EQ(low, m_Mapper->FindShader("Diffuse"));
    // Taken off the list before it is destroyed; otherwise TearDown would destroy the same object
    // a second time.
    m_Made.erase(std::find(m_Made.begin(), m_Made.end(), low));
    Object::DestroyObject(low);
    // Being hidden does not exclude a shader: with no other candidate left, the higher one is
    // found.
    EXPECT_EQ(high, m_Mapper->FindShader("Diffuse"));
}

TEST_F(ShaderAssetTest, FallbackIsFoundThroughTheMapperAndRecordedAsDependency)
{
    Shader* base = NewShader("Shader \"Test/Base\" { SubShader { Pass { Color (1,1,1,1) } } }");
    Shader* user = NewShader("Shader \"Test/User\" { SubShader { Pass { Color (0,0,0,1) } } Fallback \"Test/Base\" }");
    ASSERT_TRUE(user->IsSupported());
    // The fallback found while parsing is recorded by instance ID.
    ASSERT_EQ(1u, user->GetDependencies().size());
    EXPECT_EQ(base->GetInstanceID(), user->GetDependencies()[0]);

    // Baked, only the dependency list is searched: old names match their new names there.
    Glazework::ShaderDependencyList list = {base->GetInstanceID()};
    EXPECT_EQ(base, Shader::FindDependencyShader("Test/Base", &list, true));
    Glazework::ShaderDependencyList empty;
    // The mapper still holds Test/Base, so null shows that it is not asked when the shader is
    // baked.
    EXPECT_EQ(nullptr, Shader::FindDependencyShader("Test/Base", &empty, true));
}

TEST_F(ShaderAssetTest, ShaderAndScriptMapperTypeTreesAndBinaryRoundTrip)
{
    Shader* base = NewShader("Shader \"Test/Base\" { SubShader { Pass { Color (1,1,1,1) } } }");
    Shader* user = NewShader("Shader \"Test/User\" { SubShader { Pass { Color (0,0,0,1) } } Fallback \"Test/Base\" }");
    // The object name is made different from the name in the text, so the checks on the copy can
    // tell the two apart: GetName still gives "Test/User".
    user->SetName("user");
    user->SetShaderIsBaked(true);

    // The stored layout, in order. A change to a transferred field's name, type or place shows up
    // here. Strings and vectors are spelled out as an array with its size and element, and a
    // reference as a file ID and a path ID.
    const std::vector<std::string> shaderTree = {
        "Base Shader",
        "  m_Name string", "    Array Array", "      size SInt32", "      data char",
        "  m_Script string", "    Array Array", "      size SInt32", "      data char",
        "  m_PathName string", "    Array Array", "      size SInt32", "      data char",
        "  m_Dependencies vector", "    Array Array", "      size SInt32", "      data PPtr<Shader>",
        "        m_FileID SInt32", "        m_PathID SInt32",
        "  m_ShaderIsBaked bool",
    };
    EXPECT_EQ(shaderTree, TypeTreeLines(*user, int(sizeof(Shader))));

    const std::vector<UInt8> bytes = WriteObjectBytes(*user);
    Shader* copy = static_cast<Shader*>(Object::AssignNewInstanceID(Shader::Produce(kMemShader, kCreateObjectDefault)));
    // Kept for TearDown but not added to the mapper, which therefore still holds two shaders when
    // it is copied below.
    m_Made.push_back(copy);
    ASSERT_TRUE(ReadObjectBytes(*copy, bytes));
    // Reading the bytes brings the script and the dependencies. The name and support checks come
    // after this call, once the copy has been woken.
    copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(user->GetScript(), copy->GetScript());
    EXPECT_TRUE(copy->GetShaderIsBaked());
    ASSERT_EQ(1u, copy->GetDependencies().size());
    EXPECT_EQ(base->GetInstanceID(), copy->GetDependencies()[0]);
    EXPECT_STREQ("Test/User", copy->GetName());
    EXPECT_TRUE(copy->IsSupported());
    // Writing the copy gives the same bytes again, so nothing stored was lost or changed by
    // loading.
    EXPECT_EQ(bytes, WriteObjectBytes(*copy));

    const std::vector<std::string> mapperTree = {
        "Base ScriptMapper",
        "  m_Shaders NameToObjectMap",
        "    m_ObjectToName map", "      Array Array", "        size SInt32", "        data pair",
        "          first PPtr<Shader>", "            m_FileID SInt32", "            m_PathID SInt32",
        "          second string", "            Array Array", "              size SInt32", "              data char",
    };
    EXPECT_EQ(mapperTree, TypeTreeLines(*m_Mapper, int(sizeof(ScriptMapper))));

    ScriptMapper* mapperCopy = static_cast<ScriptMapper*>(
        Object::AssignNewInstanceID(ScriptMapper::Produce(kMemBaseObject, kCreateObjectDefault)));
    m_Made.push_back(mapperCopy);
    // The map stores references to shaders, not the shaders themselves, so the copied mapper finds
    // the same two live objects.
    ASSERT_TRUE(ReadObjectBytes(*mapperCopy, WriteObjectBytes(*m_Mapper)));
    EXPECT_EQ(2u, mapperCopy->GetShaderCount());
    EXPECT_EQ(base, mapperCopy->FindShader("Test/Base"));
    EXPECT_EQ(user, mapperCopy->FindShader("Test/User"));
}
}  // namespace

// Start-up makes the default shader before any asset asks for it; shut-down takes it and the
// shared magenta shader away.
TEST_F(ShaderAssetTest, ModuleStartUpMakesTheDefaultShaderAndShutDownRemovesIt)
{
    IShadersModule& module = GetShadersModule();
    // The parser goes in first because the built-in default shader is itself made from text.
    module.InitShaderParser();
    module.InitBuiltinShaders();
    std::vector<Object*> shaders;
    Object::FindObjectsOfType(ClassID_Shader, &shaders, true);
    // Exactly one shader: start-up has made the default, and none is left over from earlier tests.
    ASSERT_EQ(1u, shaders.size());
    Shader* fallback = static_cast<Shader*>(shaders[0]);
    EXPECT_EQ(fallback, Shader::GetDefaultShader());
    EXPECT_EQ(kHideAndDontSave, fallback->GetHideFlags());
    EXPECT_STREQ("Default", fallback->GetName());
    ASSERT_NE(nullptr, fallback->GetShaderLabShader());
    Clear(0, 0, 0);
    Glazework::PropertySheet sheet;
    DrawScreen(fallback->ApplyPass(0, 0, &sheet));
    ExpectPixelNear(255, 0, 255, ReadPixel(32, 32), "default shader");

    // The ID is read before the clean-up, since the pointer may not be used once the shader is
    // gone.
    const int id = fallback->GetInstanceID();
    module.CleanupShaders();
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
    module.InitShaderParser();
}
