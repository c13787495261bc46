#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

void EnsureAnimationModel()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ExecuteRuntimeInitializations();
    RegisterAllClasses();
    Object::RunClassRegistration();
    Object::RunClassInitializers();
    InitManagerTableClassIDs();
}

namespace
{
    std::vector<AnimationReports::Entry> gEntries;

    void Record(const std::string& message, std::string&, std::string&, int, std::string&, int&, int mode, int instanceID)
    {
        gEntries.push_back({message, mode, instanceID});
    }
}

AnimationReports::AnimationReports()
{
    gEntries.clear();
    SetLogMessageRewriteCallback(&Record);
}

AnimationReports::~AnimationReports()
{
    SetLogMessageRewriteCallback(nullptr);
}

const std::vector<AnimationReports::Entry>& AnimationReports::Entries() const
{
    return gEntries;
}

int AnimationReports::Count(const std::string& message) const
{
    int n = 0;
    for (const Entry& e : gEntries)
        n += e.message == message;
    return n;
}
