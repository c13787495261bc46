/*
 * Allocates zeroed pixels, 4 bytes each without row padding; negative sizes become 0.
 */
#include "Platform/MediaKit/PixelBuffer.h"

MKPixelBuffer::MKPixelBuffer(int width, int height)
    : m_Width(width > 0 ? width : 0), m_Height(height > 0 ? height : 0), m_BytesPerRow(m_Width * 4),
      m_Pixels(static_cast<size_t>(m_BytesPerRow) * m_Height)
{
}
