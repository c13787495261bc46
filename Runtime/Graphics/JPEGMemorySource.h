#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// A decompressor's source over bytes in memory. The bytes stay the caller's and must outlive
// the decode; running past their end warns and supplies an end-of-image marker.
void jpeg_memory_src(j_decompress_ptr cinfo, const unsigned char* data, size_t size);
