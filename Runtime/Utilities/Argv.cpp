#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/Word.h"

// Copied, so that the arguments stay valid whoever owns the caller's vector.
static std::vector<std::string> s_Arguments;
static bool s_IsBatchmode = false;
static bool s_IsAutomated = false;

void SetupArgv(int argc, const char* const* argv)
{
    s_Arguments.clear();
    for (int i = 0; argv && i < argc; ++i)
        s_Arguments.emplace_back(argv[i] ? argv[i] : "");
    s_IsBatchmode = HasArgument("batchmode");
    s_IsAutomated = HasArgument("automated");
}

// Index of the first argument equal to "-" + name, ignoring case; the program's own name
// counts too. -1 when missing.
static int FindArgument(const std::string& name)
{
    const std::string option = "-" + name;
    for (std::size_t i = 0; i < s_Arguments.size(); ++i)
    {
        if (StrICmp(s_Arguments[i], option) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool HasArgument(const std::string& name)
{
    return FindArgument(name) != -1;
}

std::vector<std::string> GetValuesForArgument(const std::string& name)
{
    std::vector<std::string> values;
    const int index = FindArgument(name);
    if (index == -1)
        return values;
    for (std::size_t i = index + 1; i < s_Arguments.size() && !BeginsWith(s_Arguments[i], "-"); ++i)
        values.push_back(s_Arguments[i]);
    return values;
}

std::string GetFirstValueForArgument(const std::string& name)
{
    std::vector<std::string> values = GetValuesForArgument(name);
    return values.empty() ? std::string() : values.front();
}

bool IsInteractiveRun()
{
    return !s_IsBatchmode && !s_IsAutomated;
}
