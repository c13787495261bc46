/*
 * Turns names and topologies into the numbers the shared enums use. The two name tables are
 * positional: an entry's index is its enum value, so the matrix and channel lookups are linear
 * searches whose loop index is the slot to fill or the result.
 */
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstring>

namespace
{
    // The order must follow BuiltinShaderMatrixParam: "_Object2World" at index 2 fills
    // mat[kShaderMatObject2World].
    const char* const kMatrixParamNames[kShaderMatCount] = {
        "glstate_matrix_mvp",
        "glstate_matrix_modelview0",
        "_Object2World",
        "_World2Object",
        "glstate_matrix_transpose_modelview0",
        "glstate_matrix_invtrans_modelview0",
        "glstate_matrix_texture0",
        "glstate_matrix_texture1",
        "glstate_matrix_texture2",
        "glstate_matrix_texture3",
        "glstate_matrix_texture4",
        "glstate_matrix_texture5",
        "glstate_matrix_texture6",
        "glstate_matrix_texture7",
        "_glesNormalMatrix",
    };

    const char* const kShaderChannelNames[kShaderChannelCount] = {
        "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT",
    };
}

int PrimitiveCountForTopology(int topology, int count)
{
    // Integer division drops incomplete primitives: 7 triangle indices give 2. Quads count as two
    // triangles each, so 10 indices give 2 * (10 / 4) = 4, and a triangle strip of 5 gives 3.
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStripDeprecated: return count > 2 ? count - 2 : 0;
    case kPrimitiveQuads: return 2 * (count / 4);
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return count > 1 ? count - 1 : 0;
    case kPrimitivePoints: return count;
    default: return 0;
    }
}

bool BuiltinShaderParamIndices::CheckMatrixParam(const char* name, int location, int rows, int cols)
{
    for (int i = 0; i < kShaderMatCount; ++i)
    {
        if (std::strcmp(name, kMatrixParamNames[i]) != 0)
            continue;
        mat[i].location = location;
        mat[i].rows = uint16_t(rows);
        mat[i].cols = uint16_t(cols);
        return true;
    }
    return false;
}

bool BuiltinShaderParamIndices::CheckVectorParam(const char* name, int location, int dim)
{
    if (std::strcmp(name, "vireo_Scale") != 0)
        return false;
    scale.location = location;
    scale.dim = uint16_t(dim);
    return true;
}

int ShaderChannelFromName(const char* name)
{
    if (name == nullptr)
        return kShaderChannelNone;
    char upper[16];
    size_t length = std::strlen(name);
    // There is room for 15 characters and the terminator, which the loop below copies too; longer
    // names cannot match, since the longest channel name has 9.
    if (length >= sizeof(upper))
        return kShaderChannelNone;
    for (size_t i = 0; i <= length; ++i)
    {
        const char c = name[i];
        upper[i] = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    }
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (std::strcmp(upper, kShaderChannelNames[i]) == 0)
            return i;
    return kShaderChannelNone;
}
