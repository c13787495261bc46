// The runtime's whole life in one process: start, use, clean up. One runtime per process, so
// every test here needs a process of its own (ctest runs each test alone).
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tests/Support/ReportCapture.h"

// The steps form one sequence over process-wide state, so their order matters: nothing running,
// started, started again while running, cleaned up, and refused afterwards.
TEST(ManagedRuntimeStartupTest, StartsTheRootDomainWithEveryInternalCallAndStopsAgain)
{
    // Survives a repeated run inside the same process, which then skips instead of failing on a
    // runtime that was already used up.
    static bool started = false;
    if (started)
        GTEST_SKIP() << "needs a process of its own";
    started = true;

    ASSERT_FALSE(IsManagedRuntimeRunning());
    EXPECT_FALSE(IsCurrentThreadAttachedToScripting());
    // Empty before the start, so the names found later must come from the registration function
    // passed to InitializeManagedRuntime.
    EXPECT_TRUE(GetRegisteredInternalCalls().empty());

    const std::string data = VIREO_TEST_DATA_FOLDER;
    const std::string managed = data + "/Managed";
    {
        // The inner scope limits the capture to the startup output. Paths are reported in the
        // order given, followed by the config path.
        ReportCapture startup;
        ASSERT_TRUE(InitializeManagedRuntime({managed, data}, managed, &registerStrippedInternalCalls));
        EXPECT_EQ("Mono path[0] = '" + managed + "'\nMono path[1] = '" + data + "'\nMono config path = '" +
                      managed + "'\n",
                  startup.Console());
    }
    EXPECT_STREQ("preemptive", std::getenv("MONO_THREADS_SUSPEND"));
    EXPECT_TRUE(IsManagedRuntimeRunning());
    EXPECT_TRUE(IsCurrentThreadAttachedToScripting());
    EXPECT_STREQ("Vireo Root Domain", mono_domain_get_friendly_name(ToMono(GetScriptingRootDomain())));
    EXPECT_EQ((std::vector<std::string>{managed, data}), GetManagedSearchPaths());

    // Every name is known before the first assembly loads.
    EXPECT_NE(nullptr, FindRegisteredInternalCall("VireoEngine.Object::get_name"));
    EXPECT_NE(nullptr, FindRegisteredInternalCall("VireoEngine.UnhandledExceptionHandler::HandleUnhandledException"));
    MonoImageOpenStatus status;
    MonoAssembly* engine = mono_assembly_open((managed + "/VireoEngine.dll").c_str(), &status);
    ASSERT_NE(nullptr, engine);

    // A call while running succeeds without starting anything, even though its path list differs
    // from the first one.
    EXPECT_TRUE(InitializeManagedRuntime({managed}, managed, &registerStrippedInternalCalls)) << "already running";

    CleanupManagedRuntime();
    EXPECT_FALSE(IsManagedRuntimeRunning());
    // Mono cannot be started again in a process once it has been shut down, so this call must
    // report failure. The checks below also show that the refused call leaves the thread
    // unattached and no search paths behind.
    EXPECT_FALSE(InitializeManagedRuntime({managed}, managed, &registerStrippedInternalCalls)) << "one runtime per process";
    EXPECT_FALSE(IsCurrentThreadAttachedToScripting());
    EXPECT_TRUE(GetManagedSearchPaths().empty());
}
