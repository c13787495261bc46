#pragma once

#include <string>
#include <vector>

// The process's command line. A switch is "-" followed by its name, matched ignoring case;
// its values are the arguments after it up to the next one that starts with "-".

// Called once by the process start-up, before the engine starts.
void SetupArgv(int argc, const char* const* argv);

bool HasArgument(const std::string& name);
// Empty when the switch is missing.
std::vector<std::string> GetValuesForArgument(const std::string& name);
std::string GetFirstValueForArgument(const std::string& name);

// False when "-batchmode" or "-automated" was given.
bool IsInteractiveRun();
