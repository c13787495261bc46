#pragma once

#include <cstddef>
#include <string>

// MD5 message digest (RFC 1321). Used for identifiers and authenticity hashes only, never
// for security.
void ComputeMD5(const void* data, size_t length, unsigned char digest[16]);

// The 16 digest bytes as 32 lowercase hexadecimal digits, high nibble first.
std::string MD5DigestToHex(const unsigned char digest[16]);
