#pragma once

#include <string>

// The serialized fields of an engine class as a project file names them, one a line: the
// name, its type and the default of a new object ("m_Enabled: UInt8 = 1"); nested fields
// indented by two spaces under their structure, a list's element fields under the list, a
// structure of plain numbers (a vector, a colour) given as the list a project file writes.
// False with a message (naming the nearest class) for a name that is no concrete class.
// The class registry must be filled (the builder engine started).
bool DescribeClassFields(const std::string& className, std::string& listing, std::string& error);
