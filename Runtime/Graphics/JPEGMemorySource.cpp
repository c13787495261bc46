#include "Runtime/Graphics/JPEGMemorySource.h"

#include <jerror.h>

namespace
{
struct MemorySource
{
    jpeg_source_mgr pub;
    JOCTET eoi[2];
};

void memory_init_source(j_decompress_ptr)
{
}

void memory_term_source(j_decompress_ptr)
{
}

// Only reached once the buffer is used up: a truncated image ends cleanly at a marker.
boolean memory_fill_input_buffer(j_decompress_ptr cinfo)
{
    MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->eoi[0] = JOCTET(0xFF);
    src->eoi[1] = JOCTET(JPEG_EOI);
    src->pub.next_input_byte = src->eoi;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void memory_skip_input_data(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    while (size_t(count) > src->bytes_in_buffer)
    {
        count -= long(src->bytes_in_buffer);
        memory_fill_input_buffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}
}  // namespace

void jpeg_memory_src(j_decompress_ptr cinfo, const unsigned char* data, size_t size)
{
    if (cinfo->src == nullptr)
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
    jpeg_source_mgr* src = cinfo->src;
    src->init_source = memory_init_source;
    src->fill_input_buffer = memory_fill_input_buffer;
    src->skip_input_data = memory_skip_input_data;
    src->resync_to_restart = jpeg_resync_to_restart;
    src->term_source = memory_term_source;
    src->next_input_byte = data;
    src->bytes_in_buffer = size;
}
