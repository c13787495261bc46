#pragma once

#include <string>
#include <nlohmann/json_fwd.hpp>

// The project's text files (project file, scenes, prefabs, materials, import settings) are
// JSON documents read with their line numbers: every object of a read document carries, under
// keys that begin with kJsonLineMark (which no field name does), the line it opens on and the
// line of each of its keys, so that a message about a value can name where it stands.
using Json = nlohmann::json;

const char kJsonLineMark = '\x01';

// How deep lists and objects may nest in a document.
const int kMaxJsonDepth = 512;

// False with the line and the message of the first syntax error (or of a key given twice, or
// of nesting deeper than kMaxJsonDepth).
bool ParseJsonDocument(const std::string& text, Json& out, int& errorLine, std::string& error);

// The line an object opens on; 0 for anything else.
int JsonObjectLine(const Json& object);
// The line of the key in the object; the object's own line when the key is not there.
int JsonKeyLine(const Json& object, const std::string& key);
// Whether a key of an object is one of the line records rather than a field.
inline bool IsJsonLineKey(const std::string& key) { return !key.empty() && key[0] == kJsonLineMark; }

// The value as compact JSON text without its line records, for messages.
std::string JsonText(const Json& value);
