// Objects set from JSON through their type trees, and the line-numbered reading of the text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderEntryPoints.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/Project/JsonDocument.h"
#include "Tools/DataBuilder/Project/ObjectFields.h"

namespace
{
    // Reports a bad text as a failure but returns all the same, so a test with a typing error in
    // its JSON shows the parser's line and message first.
    Json Parse(const std::string& text)
    {
        Json document;
        int line = 0;
        std::string error;
        EXPECT_TRUE(ParseJsonDocument(text, document, line, error)) << line << ": " << error;
        return document;
    }

    // References by name to a fixed set of objects; anything else dangles.
    class NamedObjects : public ReferenceResolver
    {
    public:
        // Borrowed pointers: whoever fills the map keeps the objects alive while references are
        // resolved.
        std::map<std::string, Object*> objects;
        // Answers for strings alone. The null in the material list below must therefore be settled
        // before the resolver is asked, as this would refuse it.
        bool ResolveReference(const Json& value, const std::string& type, SInt32& id, std::string& error) override
        {
            // The kind is tested first because get<std::string>() throws on a value that is not a
            // string.
            if (!value.is_string() || objects.count(value.get<std::string>()) == 0)
            {
                // dump() writes the value as JSON, so a name keeps its quotes in the message: no
                // object "nowhere".
                error = "no object " + value.dump();
                return false;
            }
            id = objects[value.get<std::string>()]->GetInstanceID();
            // Kept for the test, which checks that the resolver is told the type of the field.
            lastType = type;
            return true;
        }
        std::string lastType;
    };

    class ObjectFields : public ::testing::Test
    {
    protected:
        // Runs once for the suite. The main thread and its memory come first, then the
        // initializers and the engine, and the shader parser last, when a device is in place.
        static void SetUpTestSuite()
        {
            SetMainThreadID(GetCurrentThreadID());
            GetMemoryManager().ThreadInitialize();
            ExecuteRuntimeInitializations();
            InitializeDataBuilderEngine();
            // Materials and shaders parse on the builder's null device.
            if (!HasGfxDevice())
                SetGfxDevice(CreateNullGfxDevice());
            GetShadersModule().InitShaderParser();
        }

        // The object is reset to its class's defaults, which the tests count on for fields they
        // leave out. It belongs to the fixture, which finds it again by the ID noted here.
        template<class T> T* Make()
        {
            T* object = static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            object->Reset();
            m_Made.push_back(object->GetInstanceID());
            return object;
        }

        // Destroys in the reverse order of making, so a renderer goes before the material it
        // refers to.
        void TearDown() override
        {
            for (auto i = m_Made.rbegin(); i != m_Made.rend(); ++i)
                Object::DestroyObject(Object::FindLoadedObject(*i));
        }

        std::vector<int> m_Made;
    };
}

TEST(ProjectText, KeysKeepTheirLinesAndErrorsNameTheirs)
{
    const Json document = Parse("{\n  \"a\": 1,\n  \"b\": {\n    \"c\": [1, 2]\n  }\n}\n");
    EXPECT_EQ(1, JsonObjectLine(document));
    EXPECT_EQ(2, JsonKeyLine(document, "a"));
    EXPECT_EQ(3, JsonKeyLine(document, "b"));
    EXPECT_EQ(4, JsonKeyLine(document["b"], "c"));
    EXPECT_EQ(3, JsonObjectLine(document["b"]));

    const struct
    {
        const char* text;
        int line;
        const char* message;
    } failures[] = {
        {"{\n  \"a\": 1,\n  \"b\": ,\n}", 3, "not valid JSON"},
        {"{\n  \"a\": 1,\n  \"a\": 2\n}", 3, "the key 'a' is given twice"},
        {"{\n  \"a\": [1,\n", 3, "not valid JSON"},
        {"", 1, "not valid JSON"},
        {"{\n\"a\": -1e400}", 2, "not valid JSON: number overflow parsing '-1e400'"},
    };
    for (const auto& failure : failures)
    {
        Json out;
        int line = 0;
        std::string error;
        EXPECT_FALSE(ParseJsonDocument(failure.text, out, line, error)) << failure.text;
        EXPECT_EQ(failure.line, line) << failure.text;
        EXPECT_NE(std::string::npos, error.find(failure.message)) << error;
    }
}

// Lists and objects nest at most 512 deep: the document that nests deeper is refused at the
// line where it passes the bound, however deep it goes (the parser and what reads the
// document later must not run out of stack).
TEST(ProjectText, NestingIsBoundedAndTheDeeperDocumentNamesItsLine)
{
    auto nested = [](int depth, const char* open, const char* close) {
        std::string text = "{\"a\":\n";
        for (int i = 1; i < depth; ++i)
            text += open;
        text += "1";
        for (int i = 1; i < depth; ++i)
            text += close;
        return text + "}";
    };
    Json out;
    int line = 0;
    std::string error;
    // 512 levels is the last depth accepted, for lists and for objects alike; 513 below is the
    // first refused.
    EXPECT_TRUE(ParseJsonDocument(nested(512, "[", "]"), out, line, error)) << error;
    EXPECT_TRUE(ParseJsonDocument(nested(512, "{\"b\":", "}"), out, line, error)) << error;
    for (const std::string& text : {nested(513, "[", "]"), nested(513, "{\"b\":", "}"), nested(100000, "[", "]"),
                                    nested(1000000, "[", "]")})
    {
        line = 0;
        error.clear();
        EXPECT_FALSE(ParseJsonDocument(text, out, line, error)) << text.size();
        EXPECT_EQ(2, line) << text.size();
        EXPECT_EQ("the lists and objects nest deeper than 512 levels", error) << text.size();
        // The accepted documents above were read into the same variable, so a refusal has to clear
        // it.
        EXPECT_TRUE(out.is_null());
    }
}

// Every class the engine can make stores exactly what its type tree describes, so every one
// of them can be written in a scene.
TEST_F(ObjectFields, EveryEngineClassIsDescribedByItsTypeTree)
{
    std::vector<int> classes;
    Object::CollectDerivedClassIDs(ClassID_Object, classes, true);
    // Guards against an empty or very short list, with which the loop below would pass without
    // checking much.
    ASSERT_GT(classes.size(), 50u);
    std::vector<std::string> undescribed;
    for (int classID : classes)
    {
        Object* object = Object::CreateObjectOfClass(classID, 0, kMemBaseObject, kCreateObjectDefault);
        // A class of which no object can be made gives null and is passed over.
        if (object == nullptr)
            continue;
        object->Reset();
        // Names are gathered rather than failed on at once, so one run shows all the classes
        // concerned.
        if (!DoesTypeTreeDescribeObject(*object))
            undescribed.push_back(Object::ClassIDToString(classID));
        // These objects do not come from Make, so TearDown does not know them and they are
        // destroyed here.
        Object::DestroyObject(object);
    }
    EXPECT_TRUE(undescribed.empty()) << ::testing::PrintToString(undescribed);
}

TEST_F(ObjectFields, FieldsAreSetByTheirTypeTreeNames)
{
    Camera* camera = Make<Camera>();
    NamedObjects none;
    FieldError error;
    // "class" is passed as a key to skip; otherwise it would be refused as an unknown field. The
    // colour is given as a list in the order r, g, b, a, while the rectangle is given by member
    // name and sets x alone.
    ASSERT_TRUE(SetObjectFields(*camera,
                                Parse("{\"class\": \"Camera\", \"field of view\": 42.5, \"m_ClearFlags\": 2,"
                                      " \"m_BackGroundColor\": [0.25, 0.5, 0.75, 1], \"m_NormalizedViewPortRect\": {\"x\": 0.5}}"),
                                {"class"}, none, error))
        << error.message;
    EXPECT_FLOAT_EQ(42.5f, camera->GetFieldOfView());
    EXPECT_EQ(2, int(camera->GetClearFlags()));
    EXPECT_FLOAT_EQ(0.5f, camera->GetBackgroundColor().g);
    EXPECT_FLOAT_EQ(0.5f, camera->GetNormalizedViewportRect().x);
    // Fields left out keep their values.
    EXPECT_FLOAT_EQ(1.0f, camera->GetNormalizedViewportRect().width);

    // Lists, references and maps keyed by name.
    Vireo::Material* material = Make<Vireo::Material>();
    MeshRenderer* renderer = Make<MeshRenderer>();
    NamedObjects named;
    named.objects["material"] = material;
    ASSERT_TRUE(SetObjectFields(*renderer, Parse("{\"m_Materials\": [\"material\", null]}"), {}, named, error)) << error.message;
    ASSERT_EQ(2, renderer->GetMaterialCount());
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
    EXPECT_EQ(0, renderer->GetMaterial(1).GetInstanceID());
    EXPECT_EQ("PPtr<Material>", named.lastType);
    ASSERT_TRUE(SetObjectFields(*material, Parse("{\"m_SavedProperties\": {\"m_Floats\": {\"_Shininess\": 0.25}}}"), {}, none, error))
        << error.message;
    // The result is a pointer that is null for a missing name, so it is asserted before it is
    // read.
    const float* shininess = material->GetSavedProperties().FindFloat(FastPropertyName("_Shininess"));
    ASSERT_NE(nullptr, shininess);
    EXPECT_FLOAT_EQ(0.25f, *shininess);
}

TEST_F(ObjectFields, WrongFieldsNameTheFieldAndTheirLineAndChangeNothing)
{
    Camera* camera = Make<Camera>();
    // A value none of the cases writes. The second case gives a good "field of view" of 10 before
    // its bad m_Depth, so finding 30 afterwards shows that a refused document sets nothing, not
    // even its valid fields.
    camera->SetFieldOfView(30.0f);
    NamedObjects named;
    // 4294967296 is 2^32, one past the largest unsigned int. 1e39 and -3.5e38 fit a double, so the
    // text parses, but they exceed a float's limit of about 3.4e38. A fault in one value of a list
    // is named by its member: the second of the colour is '.g'.
    const struct
    {
        const char* fields;
        int line;
        const char* message;
    } cases[] = {
        {"{\n\"m_Bogus\": 1}", 2, "field 'm_Bogus': no such field in 'Camera'"},
        {"{\"field of view\": 10,\n\"m_Depth\": \"deep\"}", 2, "field 'm_Depth': expects a number, not a string"},
        {"{\n\"m_ClearFlags\": 1.5}", 2, "field 'm_ClearFlags': expects a whole number"},
        {"{\n\"m_ClearFlags\": -1}", 2, "field 'm_ClearFlags': the number is out of the range of 'unsigned int'"},
        {"{\n\"m_ClearFlags\": 4294967296}", 2, "field 'm_ClearFlags': the number is out of the range of 'unsigned int'"},
        {"{\n\"m_ClearFlags\": 1e20}", 2, "field 'm_ClearFlags': the number is out of the range of 'unsigned int'"},
        {"{\n\"m_CullingMask\": {\"m_Bits\": 4294967296}}", 2, "field 'm_CullingMask.m_Bits': the number is out of the range of"},
        {"{\n\"m_Depth\": 1e39}", 2, "field 'm_Depth': the number is out of the range of 'float'"},
        {"{\n\"m_Depth\": -3.5e38}", 2, "field 'm_Depth': the number is out of the range of 'float'"},
        {"{\n\"m_BackGroundColor\": [1, 1e300, 0, 1]}", 2, "field 'm_BackGroundColor.g': the number is out of the range of 'float'"},
        {"{\n\"m_BackGroundColor\": [1, 2]}", 2, "field 'm_BackGroundColor': expects 4 values for 'ColorRGBA', not 2"},
        {"{\n\"orthographic\": 1}", 2, "field 'orthographic': expects true or false"},
        {"{\n\"m_TargetTexture\": \"nowhere\"}", 2, "field 'm_TargetTexture': no object \"nowhere\""},
        {"{\n\"m_NormalizedViewPortRect\": {\n\"z\": 1}}", 3, "field 'm_NormalizedViewPortRect.z': no such field"},
    };
    for (const auto& c : cases)
    {
        FieldError error;
        EXPECT_FALSE(SetObjectFields(*camera, Parse(c.fields), {}, named, error)) << c.fields;
        EXPECT_EQ(c.line, error.line) << c.fields;
        // Only a part is compared, as a message may go on, for instance with a suggested name.
        EXPECT_NE(std::string::npos, error.message.find(c.message)) << error.message;
        EXPECT_FLOAT_EQ(30.0f, camera->GetFieldOfView()) << c.fields;
    }
}

// A texture entry the document adds to a material starts from the engine's own defaults, a
// scale of (1, 1) and an offset of (0, 0), where it leaves them out.
TEST_F(ObjectFields, ANewTextureEntryTakesTheDefaultScaleAndOffset)
{
    Vireo::Material* material = Make<Vireo::Material>();
    NamedObjects none;
    FieldError error;
    ASSERT_TRUE(SetObjectFields(*material,
                                Parse("{\"m_SavedProperties\": {\"m_TexEnvs\": {\"_MainTex\": {}, \"_Detail\": {\"m_Scale\": [2, 3]},"
                                      " \"_Bump\": {\"m_Offset\": [0.5, 0.25]}}}}"),
                                {}, none, error))
        << error.message;
    // "_MainTex" gives neither value, "_Detail" only the scale and "_Bump" only the offset, so
    // each default is seen both alone and beside a written value.
    const struct
    {
        const char* name;
        float scale[2];
        float offset[2];
    } expected[] = {{"_MainTex", {1, 1}, {0, 0}}, {"_Detail", {2, 3}, {0, 0}}, {"_Bump", {1, 1}, {0.5f, 0.25f}}};
    for (const auto& e : expected)
    {
        const VireoTexEnv* env = material->GetSavedProperties().FindTexEnv(FastPropertyName(e.name));
        ASSERT_NE(nullptr, env) << e.name;
        EXPECT_FLOAT_EQ(e.scale[0], env->m_Scale.x) << e.name;
        EXPECT_FLOAT_EQ(e.scale[1], env->m_Scale.y) << e.name;
        EXPECT_FLOAT_EQ(e.offset[0], env->m_Offset.x) << e.name;
        EXPECT_FLOAT_EQ(e.offset[1], env->m_Offset.y) << e.name;
    }
}
