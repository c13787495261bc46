#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Checks an assembly file's bytes before they are handed to the managed runtime, which
// asserts or crashes on a damaged image: the PE headers and sections, the CLI header, the
// metadata root and its streams, the metadata tables' extent, every heap, table and coded
// index stored in them, the method bodies' headers, and the signature blob of every field,
// method, property and stand-alone signature (its kind byte and its length). False with what
// is wrong in damage. The IL code itself is not checked.
bool CheckAssemblyImage(const std::string& data, std::string& damage);

// A signature blob the check accepted: the table and row naming it, its bytes in the file.
struct AssemblySignature
{
    int table;
    uint32_t row;
    size_t offset;
    size_t length;
};
// The check, listing the signatures it read.
bool CheckAssemblyImage(const std::string& data, std::string& damage, std::vector<AssemblySignature>* signatures);
