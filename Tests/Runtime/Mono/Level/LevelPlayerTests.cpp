// A generated level with script components, written by the data builder and played by the
// headless player on its injected clock; the scripts (TestScripts/LevelScripts.cs) log each
// call as a line starting with "rec ".
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/Mono/AssemblyImageCheck.h"

namespace
{
    namespace fs = std::filesystem;

    // Result of one shell command. A status of -1 means that the command could not be started or
    // did not exit normally, so tests that expect 0 fail in those cases too.
    struct ProcessRun
    {
        int status = -1;
        std::string output;
        std::vector<std::string> lines;
    };

    ProcessRun RunCommand(const std::string& command)
    {
        ProcessRun run;
        // The redirect puts error output into the same stream, so engine messages and script lines
        // end up in one text that the tests can search.
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr)
            return run;
        char buffer[4096];
        size_t read = 0;
        // Reads up to the end of the stream before pclose. A child that writes more than the pipe
        // holds would otherwise block while it waits for a reader.
        while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            run.output.append(buffer, read);
        const int status = pclose(pipe);
        // WEXITSTATUS has a meaning just for a normal exit. For a process ended by a signal the
        // result is -1, or the shell's own non-zero code if the shell reports it.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        size_t start = 0;
        while (start < run.output.size())
        {
            // Splits at newlines without keeping them. "a\n\nb\n" gives "a", "" and "b": empty
            // lines in the middle count, and the final newline adds no empty line. Text after the
            // last newline becomes a line of its own.
            size_t end = run.output.find('\n', start);
            if (end == std::string::npos)
                end = run.output.size();
            run.lines.push_back(run.output.substr(start, end - start));
            start = end + 1;
        }
        return run;
    }

    bool StartsWith(const std::string& text, const std::string& prefix)
    {
        // compare cuts the range to the length of the text, so a text shorter than the prefix is
        // simply unequal.
        return text.compare(0, prefix.size(), prefix) == 0;
    }

    // Makes a new, uniquely named folder that the caller has to remove. On failure the path is
    // empty, which callers check before they build commands or delete anything with it.
    fs::path MakeTemporaryBundle(const char* name)
    {
        std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer. It
        // returns a pointer into that buffer, and the path takes a copy before the string goes
        // away.
        const char* made = mkdtemp(&pattern[0]);
        return made != nullptr ? fs::path(made) : fs::path();
    }

    // Copies an assembly together with its debug file, for example "VireoSample.dll" and
    // "VireoSample.dll.mdb". This overload of copy_file throws on an error, so both files must
    // exist in the source folder.
    void CopyAssembly(const std::string& name, const fs::path& managed)
    {
        fs::create_directories(managed);
        for (const std::string& file : {name, name + ".mdb"})
            fs::copy_file(fs::path(VIREO_TEST_MANAGED_FOLDER) / file, managed / file, fs::copy_options::overwrite_existing);
    }

    // One frame of the run: the script lines logged during it and the player's frame line.
    struct Frame
    {
        std::vector<std::string> records;
        int fixedSteps = -1;
    };

    // The level is written and played once per process; the tests read the one output.
    class ScriptedLevel : public ::testing::Test
    {
    protected:
        // Writes the data, plays it once, and sorts the output into s_LoadRecords and s_Frames.
        // The tests read these results and change none of them, so they can run in any order.
        static void SetUpTestSuite()
        {
            // A repeated run sets the suite up again.
            s_LoadRecords.clear();
            s_Frames.clear();
            s_Bundle = MakeTemporaryBundle("vireo-level");
            ASSERT_FALSE(s_Bundle.empty());
            const ProcessRun written = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " write-data " + s_Bundle.string() +
                                           " --scripts " + VIREO_TEST_MANAGED_FOLDER);
            // A non-zero status ends the setup here, so s_Frames stays empty. That is why the
            // tests check the frame count or the run's status first.
            ASSERT_EQ(0, written.status) << written.output;
            // Kept for the test of refused fields: the builder reports the refusals in its output
            // and still exits with 0.
            s_WriteOutput = written.output;
            s_Run = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " run " + s_Bundle.string() +
                               " --frames 8 --message-at 6 Scripted OnPluginMessage hello");

            // Before the first frame: loading (up to "first-level") and the start of the run.
            bool loaded = false;
            // Collects records until the player's frame line closes the frame. The frame line
            // comes after the script lines it belongs to, so a record is filed under the next
            // frame line, not the previous one.
            Frame current;
            for (const std::string& line : s_Run.lines)
            {
                if (StartsWith(line, "first-level"))
                    loaded = true;
                if (StartsWith(line, "rec "))
                {
                    if (!loaded)
                        s_LoadRecords.push_back(line);
                    else
                        current.records.push_back(line);
                }
                int frame = 0;
                int pause = 0;
                int fixedSteps = 0;
                // All three numbers must be found, so a line that merely begins with "frame" does
                // not close a frame.
                if (std::sscanf(line.c_str(), "frame %d pause %d fixed %d", &frame, &pause, &fixedSteps) == 3)
                {
                    current.fixedSteps = fixedSteps;
                    s_Frames.push_back(current);
                    // Starts the next frame empty; without this, records would pile up from frame
                    // to frame.
                    current = Frame();
                }
                // Drops what was gathered between the "first-level" line and this one, so that it
                // is not counted as part of the frame.
                if (StartsWith(line, "loaded-level"))
                    current = Frame();
            }
        }

        static void TearDownTestSuite()
        {
            std::error_code error;
            // The overload with an error code does not throw, so a folder that cannot be removed
            // does not fail the suite.
            fs::remove_all(s_Bundle, error);
        }

        // Returns what one script logged in a frame, without the leading "rec" and label. For the
        // label "early", the record "rec early Update 1" becomes "Update 1".
        static std::vector<std::string> RecordsOf(const Frame& frame, const std::string& label)
        {
            std::vector<std::string> out;
            for (const std::string& record : frame.records)
                if (StartsWith(record, "rec " + label + " "))
                    out.push_back(record.substr(5 + label.size()));
            return out;
        }

        static fs::path s_Bundle;
        static ProcessRun s_Run;
        static std::string s_WriteOutput;
        static std::vector<std::string> s_LoadRecords;
        static std::vector<Frame> s_Frames;
    };

    fs::path ScriptedLevel::s_Bundle;
    ProcessRun ScriptedLevel::s_Run;
    std::string ScriptedLevel::s_WriteOutput;
    std::vector<std::string> ScriptedLevel::s_LoadRecords;
    std::vector<Frame> ScriptedLevel::s_Frames;
}

TEST_F(ScriptedLevel, LoadingWakesEnabledScriptsInExecutionOrderAndDisabledOnesOnlyWithAwake)
{
    ASSERT_EQ(0, s_Run.status) << s_Run.output;
    // A script gets its OnEnable directly after its own Awake, before the next script's Awake; the
    // calls are not grouped by method.
    const std::vector<std::string> expected = {"rec early Awake", "rec early OnEnable", "rec late Awake",
                                               "rec late OnEnable", "rec disabled Awake"};
    EXPECT_EQ(expected, s_LoadRecords);
    // These searches cover the whole run and not just the loading, so the disabled script must
    // stay quiet through all eight frames.
    EXPECT_EQ(std::string::npos, s_Run.output.find("rec disabled OnEnable"));
    EXPECT_EQ(std::string::npos, s_Run.output.find("rec disabled Start"));
    EXPECT_EQ(std::string::npos, s_Run.output.find("rec disabled Update"));
}

TEST_F(ScriptedLevel, FirstFrameRunsStartThenFixedUpdateUpdateAndLateUpdateInExecutionOrder)
{
    ASSERT_EQ(8u, s_Frames.size()) << s_Run.output;
    const Frame& first = s_Frames[0];
    // The expected list holds one round of FixedUpdate, so it fits just a frame with exactly one
    // fixed step.
    ASSERT_EQ(1, first.fixedSteps);
    std::vector<std::string> lifecycle;
    for (const std::string& record : first.records)
        if (!StartsWith(record, "rec fields"))
            lifecycle.push_back(record);
    const std::vector<std::string> expected = {
        "rec early Start",      "rec late Start",       "rec early FixedUpdate", "rec late FixedUpdate",
        "rec early Update 1",   "rec late Update 1",    "rec early LateUpdate",  "rec late LateUpdate"};
    EXPECT_EQ(expected, lifecycle);
    // Start runs once.
    for (size_t i = 1; i < s_Frames.size(); ++i)
    {
        const std::vector<std::string> early = RecordsOf(s_Frames[i], "early");
        // The search starts at the second frame, since the first one does contain Start.
        EXPECT_EQ(early.end(), std::find(early.begin(), early.end(), "Start")) << "frame " << i;
    }
}

TEST_F(ScriptedLevel, FixedUpdateRunsOncePerFixedStepOfTheFrame)
{
    ASSERT_EQ(8u, s_Frames.size()) << s_Run.output;
    bool sawSeveral = false;
    bool sawNone = false;
    for (const Frame& frame : s_Frames)
    {
        int calls = 0;
        // The early recorder is neither disabled nor destroyed during the run, so its count can be
        // compared with the player's number in all frames.
        for (const std::string& record : RecordsOf(frame, "early"))
            calls += record == "FixedUpdate" ? 1 : 0;
        EXPECT_EQ(frame.fixedSteps, calls);
        sawSeveral = sawSeveral || frame.fixedSteps > 1;
        sawNone = sawNone || frame.fixedSteps == 0;
    }
    // The clock gives frames without a fixed step and frames with several.
    EXPECT_TRUE(sawSeveral);
    EXPECT_TRUE(sawNone);
}

TEST_F(ScriptedLevel, DisablingEnablingAndDestroyingCallTheirMethodsAndTheDestroyedObjectEqualsNull)
{
    ASSERT_EQ(8u, s_Frames.size()) << s_Run.output;
    // The driver (order 20) acts in its Update, after the late recorder's Update (order 10).
    EXPECT_EQ((std::vector<std::string>{"Update 3", "OnDisable"}), RecordsOf(s_Frames[2], "late"));
    // Enabled again in the driver's Update, when its own turn for Update has passed: it gets no
    // Update in this frame but does get LateUpdate.
    EXPECT_EQ((std::vector<std::string>{"OnEnable", "LateUpdate"}), RecordsOf(s_Frames[3], "late"));
    const std::vector<std::string> destroyed = RecordsOf(s_Frames[4], "late");
    ASSERT_GE(destroyed.size(), 2u);
    // Just the tail is compared, since what the recorder logs earlier in this frame is not the
    // subject here. Destroying an enabled script disables it first.
    EXPECT_EQ("OnDisable", destroyed[destroyed.size() - 2]);
    EXPECT_EQ("OnDestroy", destroyed.back());
    for (size_t i = 5; i < s_Frames.size(); ++i)
        EXPECT_TRUE(RecordsOf(s_Frames[i], "late").empty());
    // The destroyed object compares equal to null although the script still holds its reference.
    EXPECT_EQ((std::vector<std::string>{"target-is-null True reference-held True"}), RecordsOf(s_Frames[5], "driver"));
}

TEST_F(ScriptedLevel, AnExceptionInUpdateIsLoggedWithItsTraceFileAndLineAndTheOtherScriptsKeepRunning)
{
    ASSERT_EQ(0, s_Run.status) << s_Run.output;
    int throwLine = 0;
    std::ifstream source(std::string(VIREO_TEST_SCRIPTS_SOURCE_FOLDER) + "/LevelScripts.cs");
    std::string text;
    // Finds the line of the throw statement in the source, so the test keeps working when the
    // script file is edited. Lines count from 1, and 0 means that the statement or the file was
    // not found.
    for (int number = 1; std::getline(source, text); ++number)
        if (text.find("throw new InvalidOperationException") != std::string::npos)
            throwLine = number;
    ASSERT_NE(0, throwLine);

    const std::string location = "LevelScripts.cs:" + std::to_string(throwLine);
    const size_t message = s_Run.output.find("InvalidOperationException: level thrower failed");
    ASSERT_NE(std::string::npos, message) << s_Run.output;
    // Starts one character behind the first hit, so it would find a second report of the
    // exception.
    EXPECT_EQ(std::string::npos, s_Run.output.find("InvalidOperationException", message + 1)) << "thrown once";
    const size_t fail = s_Run.output.find("at LevelThrower.Fail ()", message);
    const size_t update = s_Run.output.find("at LevelThrower.Update ()", message);
    ASSERT_NE(std::string::npos, fail);
    // The trace lists the innermost call first: Fail, which throws, stands before Update, which
    // called it.
    EXPECT_LT(fail, update);
    EXPECT_NE(std::string::npos, s_Run.output.find(location, fail));
    EXPECT_NE(std::string::npos, s_Run.output.find("(Filename: ", fail));
    EXPECT_NE(std::string::npos, s_Run.output.find(" Line: " + std::to_string(throwLine) + ")", fail));

    // Frame 1 is the thrower's second Update; the late recorder runs after it in that frame,
    // and every script goes on in the next frames.
    const std::vector<std::string> late = RecordsOf(s_Frames[1], "late");
    EXPECT_NE(late.end(), std::find(late.begin(), late.end(), "Update 2"));
    EXPECT_NE(late.end(), std::find(late.begin(), late.end(), "LateUpdate"));
    // Index 7 is the last of the eight frames, and Update carries a counter from 1, so "Update 8"
    // shows that the early script missed no frame.
    const std::vector<std::string> early = RecordsOf(s_Frames[7], "early");
    EXPECT_NE(early.end(), std::find(early.begin(), early.end(), "Update 8"));
}

TEST_F(ScriptedLevel, FieldsWrittenByTheBuilderAreWhatThePlayerReads)
{
    ASSERT_FALSE(s_Frames.empty()) << s_Run.output;
    // The lines are compared as a list, so their order and number matter as well as their values.
    std::vector<std::string> fields;
    for (const std::string& record : s_Frames[0].records)
        if (StartsWith(record, "rec fields "))
            fields.push_back(record);
    const std::vector<std::string> expected = {
        "rec fields number -42 ratio 2.25 flag True text written by the builder",
        "rec fields position 1.5,-2,3",
        "rec fields nested 7 deep",
        // A reference to the game object's Transform and one to another script component.
        "rec fields link Scripted recorder early"};
    EXPECT_EQ(expected, fields);
}

TEST_F(ScriptedLevel, TheBuilderRefusesFieldsThePlayerWouldNotReadAndNumbersOutOfRange)
{
    // The newline makes the match run to the end of the line. Without it "refused number" texts
    // could be satisfied by a longer path that begins the same way.
    for (const char* line : {"refused shared", "refused fixedValue", "refused skipped", "refused secret",
                             "refused number 4294967296", "refused missing", "refused number.inner"})
        EXPECT_NE(std::string::npos, s_WriteOutput.find(std::string(line) + "\n")) << line << "\n" << s_WriteOutput;
    for (const char* message : {"The field 'shared' of 'shared' is not serialized.",
                                "The field 'fixedValue' of 'fixedValue' is not serialized.",
                                "The field 'skipped' of 'skipped' is not serialized.",
                                "The field 'secret' of 'secret' is not serialized.",
                                "The value '4294967296' does not fit the field 'number'.",
                                "The script has no field 'missing'.",
                                "The field 'number' of 'number.inner' holds no object."})
        EXPECT_NE(std::string::npos, s_WriteOutput.find(message)) << message << "\n" << s_WriteOutput;
}

TEST_F(ScriptedLevel, APluginMessageReachesEveryScriptOfTheGameObjectThatHasTheMethod)
{
    ASSERT_EQ(8u, s_Frames.size()) << s_Run.output;
    std::vector<std::string> messages;
    for (size_t i = 0; i < s_Frames.size(); ++i)
        for (const std::string& record : s_Frames[i].records)
            if (record.find(" message ") != std::string::npos)
                messages.push_back(std::to_string(i) + ": " + record);
    // Disabled components receive messages too; the destroyed one is gone.
    EXPECT_EQ((std::vector<std::string>{"6: rec early message hello", "6: rec disabled message hello"}), messages);
    // Two scripts took the message, so the player must not complain that nobody did.
    EXPECT_EQ(std::string::npos, s_Run.output.find("does not have receiver"));
}

TEST(SampleLevel, LogsEachFrameAndQuitsThePlayerAfterTheStoredFrameCount)
{
    const fs::path bundle = MakeTemporaryBundle("vireo-sample");
    ASSERT_FALSE(bundle.empty());
    const fs::path data = bundle / "Data";
    // The bundle is put together by hand here: the data builder gets a Data folder that already
    // holds the assemblies.
    CopyAssembly("VireoEngine.dll", data / "Managed");
    CopyAssembly("VireoSample.dll", data / "Managed");
    CopyAssembly("VireoScript.Lang.dll", data / "Managed");
    // Written by a relative path, from the bundle.
    const ProcessRun written =
        RunCommand("cd '" + bundle.string() + "' && '" + std::string(VIREO_DATA_BUILDER) + "' sample Data");
    ASSERT_EQ(0, written.status) << written.output;
    ASSERT_TRUE(fs::exists(data / "mainData")) << written.output;

    // Allows 200 frames, well above the 60 stored in the level, so that the end of the run comes
    // from the script and not from the option.
    const ProcessRun run = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " run " + bundle.string() + " --frames 200");
    EXPECT_EQ(0, run.status);
    std::vector<std::string> logged;
    int playerFrames = 0;
    for (const std::string& line : run.lines)
    {
        // Two sources write lines that begin with "frame ": the sample script logs "frame 1",
        // while the player's own line goes on with " pause ". The second word tells them apart.
        if (StartsWith(line, "frame ") && line.find(" pause ") == std::string::npos)
            logged.push_back(line);
        if (StartsWith(line, "frame ") && line.find(" pause ") != std::string::npos)
            ++playerFrames;
    }
    ASSERT_EQ(60u, logged.size()) << run.output;
    EXPECT_EQ("frame 1", logged.front());
    EXPECT_EQ("frame 60", logged.back());
    // The quit ends the process after the 60th frame, before its frame line.
    EXPECT_EQ(59, playerFrames);
    EXPECT_NE(std::string::npos, run.output.find("FrameLogger started on Main Camera, quitting after 60 frames"));
    // The quit from the script still has to go through the player's regular shutdown.
    EXPECT_NE(std::string::npos, run.output.find("exit engine-cleaned 1"));
    // The builder lists the second script language's runtime library with the game's assemblies.
    EXPECT_NE(std::string::npos, run.output.find("VireoScript.Lang.dll into Vireo Child Domain")) << run.output;
    std::error_code error;
    fs::remove_all(bundle, error);
}

// The scripted level with its engine assembly gone, and with a game assembly gone: the missing
// file is named once, each script component says its class is not initialized, nothing reports
// a serialization layout, and the player runs on.
TEST(MissingAssemblyLevel, ScriptsAreNotInitializedAndTheMissingFileIsNamedOnce)
{
    struct Case
    {
        // The file to delete and the one line the player must then print. Without the engine
        // assembly the message speaks of every assembly, without the game assembly just of that
        // one.
        const char* removed;
        const char* named;
    };
    const Case cases[] = {
        {"VireoEngine.dll", "The script assembly \"Managed/VireoEngine.dll\" is not loaded: the scripts of every assembly cannot be initialized."},
        {"VireoTestScripts.dll", "The script assembly \"Managed/VireoTestScripts.dll\" is not loaded: the scripts of it cannot be initialized."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.removed);
        const fs::path bundle = MakeTemporaryBundle("vireo-missing");
        ASSERT_FALSE(bundle.empty());
        const ProcessRun written = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " write-data " + bundle.string() +
                                              " --scripts " + VIREO_TEST_MANAGED_FOLDER);
        ASSERT_EQ(0, written.status) << written.output;
        // Deleted after the data is written, so the level still refers to scripts whose assembly
        // is no longer there.
        fs::remove(bundle / "Data" / "Managed" / c.removed);
        const ProcessRun run = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " run " + bundle.string() + " --frames 3");
        EXPECT_EQ(0, run.status) << run.output;
        int named = 0;
        int notInitialized = 0;
        for (const std::string& line : run.lines)
        {
            // Compares the whole line, so the same text inside a longer message does not count.
            named += line == c.named ? 1 : 0;
            notInitialized += line.find("is not yet initialized!") != std::string::npos ? 1 : 0;
            // Checked for all lines: a missing assembly must not lead to follow-up messages that
            // blame the script's file name or its data.
            EXPECT_EQ(std::string::npos, line.find("does not match the file name")) << line;
            EXPECT_EQ(std::string::npos, line.find("serialization layout")) << line;
        }
        EXPECT_EQ(1, named) << run.output;
        EXPECT_GT(notInitialized, 0) << run.output;
        std::error_code error;
        fs::remove_all(bundle, error);
    }
}

// The scripted level with one byte of one signature flipped, for each kind of row with a
// signature the runtime reads as it builds its classes: the player refuses the assembly by
// name, with the row, and runs on instead of aborting inside the runtime.
TEST(DamagedSignatureLevel, AFlippedSignatureByteRefusesTheAssemblyByNameWithoutAnAbort)
{
    const fs::path bundle = MakeTemporaryBundle("vireo-signature");
    ASSERT_FALSE(bundle.empty());
    const ProcessRun written = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " write-data " + bundle.string() +
                                          " --scripts " + VIREO_TEST_MANAGED_FOLDER);
    ASSERT_EQ(0, written.status) << written.output;
    struct Case
    {
        const char* what;
        int table;
        char flip;  // makes the kind byte one no signature of the row may start with
    };
    // The casts are needed because 0x80 does not fit a signed char, and a braced initializer
    // rejects a constant that would be narrowed.
    const Case cases[] = {{"field", 0x04, 0x01}, {"method", 0x06, char(0x80)}, {"property", 0x17, 0x01}, {"local variables", 0x11, char(0x80)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The game assembly where it has such a row, else the engine's.
        std::string name, original, damage;
        // Declared outside the inner loop because target points into this vector. The loop ends as
        // soon as target is set, before the next clear could make the pointer invalid.
        std::vector<AssemblySignature> signatures;
        const AssemblySignature* target = nullptr;
        for (const char* candidate : {"VireoTestScripts.dll", "VireoEngine.dll"})
        {
            std::ifstream in(bundle / "Data" / "Managed" / candidate, std::ios::binary);
            original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            signatures.clear();
            // The intact image must pass the check first. The same call lists the signatures with
            // their table, row and offset, which tell the test where to flip and which row to
            // expect in the message.
            ASSERT_TRUE(CheckAssemblyImage(original, damage, &signatures)) << candidate << ": " << damage;
            for (const AssemblySignature& signature : signatures)
                if (signature.table == c.table)
                {
                    target = &signature;
                    break;
                }
            // Set before the loop is left, so name and original belong to the same file as target.
            name = candidate;
            if (target != nullptr)
                break;
        }
        ASSERT_NE(nullptr, target);
        const fs::path file = bundle / "Data" / "Managed" / name;
        std::string flipped = original;
        // Changes one byte and leaves the length alone, so the offsets of everything else in the
        // file stay right.
        flipped[target->offset] = char(flipped[target->offset] ^ c.flip);
        // The unnamed stream is closed at the end of this statement, so the bytes are on file
        // before the player starts. Writing a std::string goes by its size, so zero bytes are
        // kept.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << flipped;

        const ProcessRun run = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " run " + bundle.string() + " --frames 2");
        // Puts the intact bytes back before the next case, which would otherwise meet two damages
        // at once.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
        EXPECT_EQ(0, run.status) << run.output;
        // Room for "0x04" and its terminator; the table number is printed with two digits, as in
        // the player's message.
        char table[8];
        std::snprintf(table, sizeof(table), "0x%02X", c.table);
        const std::string refused = "The script assembly 'Managed/" + name + "' is damaged (bad signature in metadata table " +
                                    table + ", row " + std::to_string(target->row) + "); it is not loaded.";
        // The message must appear exactly once and as a complete line, with the row taken from the
        // signature that was changed.
        EXPECT_EQ(1, std::count(run.lines.begin(), run.lines.end(), refused)) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("exit engine-cleaned")) << run.output;
    }
    std::error_code error;
    fs::remove_all(bundle, error);
}

// A level script's OnGUI in the player: a layout and a repaint call every frame, and a tap
// through the shell's touch events reaches it as a mouse down in the frame it begins (a layout
// and an input call more) and as the lift's two events in the next.
TEST(GUIScriptLevel, OnGUIRunsEveryFrameAndATapReachesItThroughTheEmulatedMouse)
{
    const fs::path bundle = MakeTemporaryBundle("vireo-gui");
    ASSERT_FALSE(bundle.empty());
    const ProcessRun written = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " write-data " + bundle.string() +
                                          " --scripts " + VIREO_TEST_MANAGED_FOLDER + " --gui-script 1");
    ASSERT_EQ(0, written.status) << written.output;
    const ProcessRun run = RunCommand(std::string(VIREO_HEADLESS_PLAYER) + " run " + bundle.string() + " --frames 6 --tap-at 3 100 100");
    EXPECT_EQ(0, run.status) << run.output;
    // Indexed by the frame number the script prints. Slot 0 stays empty, since the numbers for the
    // 6 frames run from 1 to 6.
    std::vector<int> calls(7, 0);
    for (const std::string& line : run.lines)
    {
        int frame = 0;
        // The range check keeps a number outside the vector from being used as an index.
        if (std::sscanf(line.c_str(), "rec gui %d", &frame) == 1 && frame >= 0 && frame < 7)
            ++calls[frame];
    }
    // Tap frame 3 counts from 0 and is the script's frame 4. That frame has 2 calls plus layout
    // and input for the press, 4 in all; frame 5 has 2 plus two such pairs for the lift, 6 in all.
    EXPECT_EQ((std::vector<int>{0, 2, 2, 2, 4, 6, 2}), calls) << run.output;
    std::error_code error;
    fs::remove_all(bundle, error);
}
