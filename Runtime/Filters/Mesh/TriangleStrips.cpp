/*
 * Counts the real triangles in a strip, expands strips into triangle lists and, in the other
 * direction, joins a list into one strip. The overloads forward to templates that share one
 * degeneracy test, so a count and a conversion of the same strip agree. Stripify runs whichever
 * builder gBuilder points to, copies the result out and then has the builder drop its storage.
 * That pointer and the default builder's buffer are process-wide state shared by all callers.
 */
#include "Runtime/Filters/Mesh/TriangleStrips.h"

#include <algorithm>
#include <vector>
#include <meshoptimizer.h>

namespace
{
    template<class T>
    bool IsDegenerate(const T* s, int i)
    {
        return s[i] == s[i + 1] || s[i] == s[i + 2] || s[i + 1] == s[i + 2];
    }

    template<class T>
    int CountImpl(const T* strip, int length)
    {
        int count = 0;
        for (int i = 0; i + 2 < length; ++i)
            if (!IsDegenerate(strip, i))
                ++count;
        return count;
    }

    // The winding swap follows the position i and not the number of triangles written, so skipped
    // degenerates still advance it. Strip 0 1 2 3 gives (0,1,2) and (2,1,3); strip 0 1 2 2 3 4
    // skips positions 1 and 2, and position 3 gives (3,2,4).
    template<class From, class To>
    int ConvertImpl(const From* s, int length, To* out)
    {
        int written = 0;
        for (int i = 0; i + 2 < length; ++i)
        {
            if (IsDegenerate(s, i))
                continue;
            const bool odd = (i & 1) != 0;
            out[written++] = To(odd ? s[i + 1] : s[i]);
            out[written++] = To(odd ? s[i] : s[i + 1]);
            out[written++] = To(s[i + 2]);
        }
        return written;
    }

    template<class T>
    void AppendImpl(const T* strip, int length, dynamic_array<UInt32>& triangles)
    {
        const size_t old = triangles.size();
        const size_t added = size_t(CountImpl(strip, length)) * 3;
        triangles.resize_uninitialized(old + added);
        // ConvertImpl writes without a bounds check, so a resize that fell short must stop here.
        if (triangles.size() != old + added)
            return;
        ConvertImpl(strip, length, triangles.data() + old);
    }

    // Joins the strips with degenerate triangles, keeping winding: one strip always.
    class MeshoptStripBuilder : public TriangleStripBuilder
    {
    public:
        bool BuildStrips(const UInt32* indices, int triangleCount) override
        {
            m_Strip.clear();
            if (triangleCount <= 0)
                return false;
            const size_t count = size_t(triangleCount) * 3;
            UInt32 vertexCount = 0;
            for (size_t i = 0; i < count; ++i)
                vertexCount = std::max(vertexCount, indices[i] + 1);
            // The bound is the worst case for this index count; the second resize trims it to what
            // was written. Restart index 0 asks for degenerate joins instead of restart markers,
            // which ConvertImpl would take for vertices.
            m_Strip.resize(meshopt_stripifyBound(count));
            m_Strip.resize(meshopt_stripify(m_Strip.data(), indices, count, vertexCount, 0));
            return !m_Strip.empty();
        }
        int GetStripCount() const override { return m_Strip.empty() ? 0 : 1; }
        const UInt32* GetStrip(int, int& length) const override
        {
            length = int(m_Strip.size());
            return m_Strip.data();
        }
        // clear() would keep the capacity; swapping with an empty vector gives it back.
        void ReleaseStrips() override { std::vector<UInt32>().swap(m_Strip); }

    private:
        std::vector<UInt32> m_Strip;
    };

    MeshoptStripBuilder gDefaultBuilder;
    TriangleStripBuilder* gBuilder = &gDefaultBuilder;
}

int CountTrianglesInStrip(const UInt16* strip, int length) { return CountImpl(strip, length); }
int CountTrianglesInStrip(const UInt32* strip, int length) { return CountImpl(strip, length); }
int ConvertStripToTriangles(const UInt16* strip, int length, UInt16* destination) { return ConvertImpl(strip, length, destination); }
int ConvertStripToTriangles(const UInt16* strip, int length, UInt32* destination) { return ConvertImpl(strip, length, destination); }
int ConvertStripToTriangles(const UInt32* strip, int length, UInt32* destination) { return ConvertImpl(strip, length, destination); }
void AppendStripAsTriangles(const UInt16* strip, int length, dynamic_array<UInt32>& triangles) { AppendImpl(strip, length, triangles); }
void AppendStripAsTriangles(const UInt32* strip, int length, dynamic_array<UInt32>& triangles) { AppendImpl(strip, length, triangles); }

void SetTriangleStripBuilder(TriangleStripBuilder* builder)
{
    // Only the pointer is kept, so a custom builder must stay alive until it is replaced.
    gBuilder = builder != nullptr ? builder : &gDefaultBuilder;
}

bool Stripify(const UInt32* indices, int indexCount, dynamic_array<UInt32>& strip)
{
    strip.clear();
    if (indexCount <= 0 || indices == nullptr)
        return false;
    // The division drops a trailing partial triangle: 7 indices build 2 triangles.
    bool ok = gBuilder->BuildStrips(indices, indexCount / 3) && gBuilder->GetStripCount() == 1;
    if (ok)
    {
        int length = 0;
        const UInt32* result = gBuilder->GetStrip(0, length);
        // Unless the capacity already matches, a fresh array under the same memory label replaces
        // the output, so spare room from an earlier use is not kept.
        if (strip.capacity() != size_t(length))
        {
            dynamic_array<UInt32> exact(strip.get_memory_label());
            exact.reserve(size_t(length));
            strip = std::move(exact);
        }
        strip.resize_uninitialized(size_t(length));
        ok = strip.size() == size_t(length);
        if (ok && length > 0)
            std::copy(result, result + length, strip.data());
    }
    if (!ok)
        strip.clear();
    // Runs on failure too, and only after the copy, because result points into the builder's
    // storage.
    gBuilder->ReleaseStrips();
    return ok;
}
