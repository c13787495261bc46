// Finding a class's field names: the nearest field named at an unknown one, and the listing
// `DataBuilder fields <class>` prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Shaders/ShaderEntryPoints.h"
#include "Runtime/Threads/ThreadId.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Platform/UIKit/ScopedTestFolder.h"
#include "Tests/Support/ChildProcess.h"
#include "Tools/DataBuilder/DataBuilderEngine.h"
#include "Tools/DataBuilder/Project/FieldListing.h"
#include "Tools/DataBuilder/Project/JsonDocument.h"
#include "Tools/DataBuilder/Project/NearestName.h"
#include "Tools/DataBuilder/Project/ObjectFields.h"

namespace
{
    // Refuses each reference with the text "none". The cases here fail on a misspelt name, so a
    // message of "none" would show that a field was taken for a reference instead.
    struct NoReferences : ReferenceResolver
    {
        bool ResolveReference(const Json&, const std::string&, SInt32&, std::string& error) override
        {
            error = "none";
            return false;
        }
    };

    // Shares one set-up engine among its tests and cleans up the objects each of them makes. The
    // builder needs live objects to look names up in, so tests that only compare strings use plain
    // TEST instead.
    class FieldNames : public ::testing::Test
    {
    protected:
        // Runs once, before the first test of the suite. The calls are ordered: this thread is
        // made the main one and given its memory before the registered initializers and the engine
        // start.
        static void SetUpTestSuite()
        {
            SetMainThreadID(GetCurrentThreadID());
            GetMemoryManager().ThreadInitialize();
            ExecuteRuntimeInitializations();
            InitializeDataBuilderEngine();
            // A device that another suite in the same process already set is kept; otherwise the
            // null device takes its place.
            if (!HasGfxDevice())
                SetGfxDevice(CreateNullGfxDevice());
            GetShadersModule().InitShaderParser();
        }

        // Makes an object by T's class ID, resets it to its defaults and notes its instance ID.
        // The test only borrows the pointer, since TearDown destroys the object. The cast is
        // unchecked and relies on the class ID belonging to T.
        template<class T> T* Make()
        {
            T* object = static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            object->Reset();
            m_Made.push_back(object->GetInstanceID());
            return object;
        }

        // Runs even when an ASSERT ended the test early, so objects made before the failure are
        // destroyed too.
        void TearDown() override
        {
            for (int id : m_Made)
                Object::DestroyObject(Object::FindLoadedObject(id));
            m_Made.clear();
        }

        // Instance IDs rather than pointers: TearDown looks each object up again by its ID.
        std::vector<int> m_Made;
    };

    // A text that does not parse is recorded as a failure with its line and message, and the
    // caller still gets a document. ASSERT_TRUE cannot stand here, because it needs a function
    // that returns void.
    Json Parse(const std::string& text)
    {
        Json document;
        int line = 0;
        std::string error;
        EXPECT_TRUE(ParseJsonDocument(text, document, line, error)) << line << ": " << error;
        return document;
    }
}

// "kitten" becomes "sitting" in three steps: k to s, e to i, and a g added.
TEST(EditDistance, CountsInsertionsDeletionsAndSubstitutions)
{
    // The textbook pairs.
    EXPECT_EQ(3u, EditDistance("kitten", "sitting"));
    // Drop the first a and the t, then turn r into n: three steps.
    EXPECT_EQ(3u, EditDistance("saturday", "sunday"));
    EXPECT_EQ(0u, EditDistance("", ""));
    // Against an empty string the distance is the other string's length, here four insertions.
    EXPECT_EQ(4u, EditDistance("", "abcd"));
    EXPECT_EQ(1u, EditDistance("m_Colr", "m_Color"));
}

TEST(NearestName, PrefersTheCloseSpellingThenTheSameNameAtAnotherDepth)
{
    // The list holds structures as well as the fields inside them, so the answer may be either.
    const std::vector<std::string> paths = {"lengthInSec", "startDelay", "InitialModule", "InitialModule.startLifetime",
                                            "InitialModule.startLifetime.scalar", "InitialModule.startSpeed"};
    // Distance alone would not settle "startLifetime": it is 7 steps from "startDelay" but 14 from
    // "InitialModule.startLifetime", the length of the missing prefix. The equal last name has to
    // win. In "lenghtInSec" the swapped letters count as two substitutions.
    const struct
    {
        const char* written;
        const char* nearest;
    } cases[] = {
        {"InitialModule.startLifetim", "InitialModule.startLifetime"},
        {"startLifetime", "InitialModule.startLifetime"},
        {"lenghtInSec", "lengthInSec"},
        {"InitialModule.startLifetime.scaler", "InitialModule.startLifetime.scalar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.nearest, NearestName(c.written, paths)) << c.written;
    // With no candidates the answer is an empty string, not an error.
    EXPECT_EQ("", NearestName("anything", {}));
}

TEST_F(FieldNames, AnUnknownFieldNamesTheNearestFieldOfTheClass)
{
    ParticleSystem* system = Make<ParticleSystem>();
    Camera* camera = Make<Camera>();
    // A line break stands right before each wrong key, so the expected line is 2 throughout. The
    // message gives the full path of the field but names the type in which the lookup failed, such
    // as 'MinMaxCurve' for a key inside startLifetime.
    const struct
    {
        Object* object;
        const char* fields;
        const char* message;
    } cases[] = {
        {system, "{\"InitialModule\": {\n\"startLifetim\": {\"scalar\": 2}}}",
         "field 'InitialModule.startLifetim': no such field in 'InitialModule'; did you mean 'InitialModule.startLifetime'?"},
        {system, "{\n\"startLifetime\": {\"scalar\": 2}}",
         "field 'startLifetime': no such field in 'ParticleSystem'; did you mean 'InitialModule.startLifetime'?"},
        {system, "{\"InitialModule\": {\"startLifetime\": {\n\"scaler\": 2}}}",
         "field 'InitialModule.startLifetime.scaler': no such field in 'MinMaxCurve'; did you mean "
         "'InitialModule.startLifetime.scalar'?"},
        {camera, "{\n\"m_BackgroundColor\": [1, 0, 0, 1]}",
         "field 'm_BackgroundColor': no such field in 'Camera'; did you mean 'm_BackGroundColor'?"},
        {camera, "{\n\"m_NormalizedViewPortRect\": {\"widht\": 1}}",
         "field 'm_NormalizedViewPortRect.widht': no such field in 'Rectf'; did you mean 'm_NormalizedViewPortRect.width'?"},
    };
    for (const auto& c : cases)
    {
        // A fresh error for each case, so the message of one cannot pass for that of the next.
        NoReferences none;
        FieldError error;
        EXPECT_FALSE(SetObjectFields(*c.object, Parse(c.fields), {}, none, error)) << c.fields;
        EXPECT_EQ(2, error.line) << c.fields;
        EXPECT_EQ(c.message, error.message);
    }
}

TEST_F(FieldNames, TheListingGivesNamesTypesAndANewObjectsValuesNestedByIndent)
{
    std::string listing, error;
    // Each text searched for below begins and ends with a newline, so it matches a whole line
    // without indent. The newline put before the listing lets its first line match as well.
    ASSERT_TRUE(DescribeClassFields("Camera", listing, error)) << error;
    // A new camera's values.
    for (const char* line : {"\nfield of view: float = 60\n", "\nnear clip plane: float = 0.3\n",
                             "\nm_NormalizedViewPortRect: Rectf = [0, 0, 1, 1] (x, y, width, height)\n",
                             "\nm_TargetTexture: PPtr<RenderTexture> = null\n", "\northographic: bool = false\n"})
        EXPECT_NE(std::string::npos, ("\n" + listing).find(line)) << line << "\n" << listing;

    ASSERT_TRUE(DescribeClassFields("ParticleSystem", listing, error)) << error;
    std::istringstream lines(listing);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    // "InitialModule.startLifetime.scalar" as three lines, each indented under the one before.
    size_t module = 0;
    // A module that is not found leaves the index at the end, which the ASSERT catches before the
    // index is used.
    while (module < all.size() && all[module] != "InitialModule: InitialModule")
        ++module;
    ASSERT_LT(module, all.size()) << listing;
    size_t lifetime = module + 1;
    // Stops at the first line that is not indented, so a startLifetime belonging to a later module
    // cannot be taken for this one.
    while (lifetime < all.size() && all[lifetime].compare(0, 2, "  ") == 0 && all[lifetime] != "  startLifetime: MinMaxCurve")
        ++lifetime;
    // One more than the index, because the line after it is read too.
    ASSERT_LT(lifetime + 1, all.size()) << listing;
    EXPECT_EQ("  startLifetime: MinMaxCurve", all[lifetime]);
    // "    scalar: float" is 17 characters; the value printed after it is not compared.
    EXPECT_EQ("    scalar: float", all[lifetime + 1].substr(0, 17)) << all[lifetime + 1];
}

TEST_F(FieldNames, NoConcreteClassIsAnErrorNamingTheNearestClass)
{
    std::string listing, error;
    EXPECT_FALSE(DescribeClassFields("ParticleSystm", listing, error));
    EXPECT_EQ("no class 'ParticleSystm'; did you mean 'ParticleSystem'?", error);
    // Renderer is a known name, so the message gives the reason and suggests no other class.
    EXPECT_FALSE(DescribeClassFields("Renderer", listing, error));
    EXPECT_EQ("the class 'Renderer' is abstract: no object of it is made", error);
}

// Runs the program itself, so the engine starts in the child process and no fixture is needed
// here.
TEST(FieldsProgram, PrintsTheListingOrOneErrorLineWithStatusTwo)
{
    ScopedTestFolder folder;
    const std::string out = folder.Path() + "/out.txt", err = folder.Path() + "/err.txt";
    EXPECT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "fields", "ParticleSystemRenderer"}, {}, out, err)) << ReadFile(err);
    const std::string listing = ReadFile(out);
    for (const char* line : {"m_Materials: list of PPtr<Material> = []\n", "m_RenderMode: int = 0\n",
                             "m_MaxParticleSize: float = 0.5\n"})
        EXPECT_NE(std::string::npos, listing.find(line)) << line << "\n" << listing;
    EXPECT_EQ("", ReadFile(err));
    // The built-in resources a project starts with are there for a material's defaults.
    EXPECT_EQ(0, RunProgram({VIREO_DATA_BUILDER, "fields", "Material"}, {}, out, err)) << ReadFile(err);
    // Two spaces of indent: the map is listed one level inside another field.
    EXPECT_NE(std::string::npos, ReadFile(out).find("\n  m_Colors: map by name of ColorRGBA = []")) << ReadFile(out);

    const struct
    {
        std::vector<std::string> arguments;
        int status;
        const char* error;
    } cases[] = {
        {{"fields", "Camra"}, 2, "DataBuilder fields: no class 'Camra'; did you mean 'Camera'?\n"},
        {{"fields", "Behaviour"}, 2, "DataBuilder fields: the class 'Behaviour' is abstract: no object of it is made\n"},
    };
    // Both output files are used again for each run. The listing must be empty on an error,
    // although the runs above put one there.
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments = {VIREO_DATA_BUILDER};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(c.status, RunProgram(arguments, {}, out, err)) << c.arguments[1];
        EXPECT_EQ(c.error, ReadFile(err));
        EXPECT_EQ("", ReadFile(out));
    }
    // Without a class name the program answers with its usage; only the command's form is looked
    // for in it.
    EXPECT_EQ(2, RunProgram({VIREO_DATA_BUILDER, "fields"}, {}, out, err));
    EXPECT_NE(std::string::npos, ReadFile(err).find("DataBuilder fields <class>")) << ReadFile(err);
}
