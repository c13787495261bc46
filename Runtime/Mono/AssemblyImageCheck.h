#pragma once

#include <string>

// Checks an assembly file's bytes before they are handed to the managed runtime, which
// asserts or crashes on a damaged image: the PE headers and sections, the CLI header, the
// metadata root and its streams, the metadata tables' extent, every heap, table and coded
// index stored in them, and the method bodies' headers. False with what is wrong in damage.
// The IL code itself is not checked.
bool CheckAssemblyImage(const std::string& data, std::string& damage);
