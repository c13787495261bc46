#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "Runtime/Scripting/ScriptingTypes.h"

// Strings between the engine (UTF-8) and the managed runtime (UTF-16). Creation falls back to
// the empty managed string where the runtime cannot make one (invalid UTF-8), so callers
// never hand null to managed code for a text. A thread attached to the runtime only.

ScriptingString* CreateScriptingString(const char* utf8);
ScriptingString* CreateScriptingString(const std::string& utf8);
ScriptingString* CreateScriptingString(const char* utf8, size_t length);
ScriptingString* CreateScriptingStringFromUTF16(const uint16_t* utf16, size_t length);

// UTF-8; null gives the empty string.
std::string ScriptingStringToStdString(ScriptingString* string);

// The length in UTF-16 units; 0 for null.
int ScriptingStringLength(ScriptingString* string);
// A new managed string array, one element per entry, in order.
ScriptingArray* StdStringVectorToScriptingStringArray(const std::vector<std::string>& strings);
// The shader property ID of the name, added to the name table when new; -1 for null. Short
// ASCII names are converted without allocating.
int ScriptingStringToPropertyID(ScriptingString* string);

// True when every unit is below 128.
bool IsASCII16(const uint16_t* text, size_t count);
// Copies units to bytes while they are below 128; false at the first unit of 128 or more.
bool CopyASCII16(char* destination, const uint16_t* source, size_t count);
