#pragma once

#include <functional>
#include <string>
#include "Tools/DataBuilder/Project/JsonDocument.h"

// A field value that the game's own code computes at build time:
// {"generated": "Class.Method", "from": "project/relative/file"} runs the named public static
// method of the game assembly, taking a string and giving a byte array, in the builder's
// managed runtime with the file's text, and the field takes the bytes. Any byte-array field may
// be generated.
struct GeneratedBytesError
{
    // The file and line the error lies on: the input file's own line when the method's
    // exception carries one (an integer LineNumber property, as layout and XML errors do);
    // empty for the field itself.
    std::string file;
    int line = 0;
    std::string message;
};

// Runs the method over the text. False, with the error, when the name is not a public static
// byte[] (string) method of a public class of the assembly, or when the method throws or
// answers null.
bool RunByteGenerator(const std::string& assemblyName, const std::string& methodName, const std::string& text,
                      const std::string& inputFile, std::string& bytes, GeneratedBytesError& error);

// Reads a project file's text by its project-relative path; false with a message.
typedef std::function<bool(const std::string& relative, std::string& text, std::string& error)> ProjectFileReader;

// The field value's bytes: checks its keys ("generated", "from", both strings), reads the
// input through the project's path rules and runs the generator of the game assembly.
bool GenerateFieldBytes(const Json& value, const std::string& assemblyName, const ProjectFileReader& readFile,
                        std::string& bytes, GeneratedBytesError& error);
