#pragma once

#include <cstddef>
#include <string>

// Creates the folder and every missing parent; true when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);

// Replaces the file's contents so that a crash at any moment leaves either the complete old
// file or the complete new one: the bytes go to a fresh temporary file in the same folder,
// are flushed to the disk, and the temporary file is then renamed over the target. Creates
// the folder when missing. Reports and answers false on failure; the old file is untouched.
bool WriteFileAtomically(const std::string& path, const void* data, size_t size);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& contents);
