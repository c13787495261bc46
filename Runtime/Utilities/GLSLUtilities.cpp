/*
 * Edits GLSL source as plain text, without parsing it. PatchGLSLFog first puts declarations after
 * the leading directives of both texts, then adds the fog computation behind the vertex shader's
 * position statement, and last redirects the fragment output to a local that is blended before the
 * real write. Offsets go stale with each insertion, so the order of searches and insertions
 * matters. The remaining functions count, replace and classify text for it and for other callers.
 */
#include "Runtime/Utilities/GLSLUtilities.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// After leading white space and whole preprocessor lines.
size_t SkipDirectives(const std::string& text)
{
    size_t p = 0;
    for (;;)
    {
        while (p < text.size() && IsSpace(text[p]))
            ++p;
        // The directive loop stops on the line break, which the next round skips as white space:
        // "#version 100\nvoid" gives the index of "void". The result may equal text.size(), where
        // insert appends.
        if (p >= text.size() || text[p] != '#')
            return p;
        while (p < text.size() && text[p] != '\n')
            ++p;
    }
}

// The number after a leading "#version" (white space allowed after the '#'); 0 without one.
int GLSLVersion(const std::string& text)
{
    size_t p = 0;
    while (p < text.size() && IsSpace(text[p]))
        ++p;
    if (p >= text.size() || text[p] != '#')
        return 0;
    ++p;
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t'))
        ++p;
    if (text.compare(p, 7, "version") != 0)
        return 0;
    // atoi skips blanks and stops at the first non-digit, so "#version 300 es" gives 300.
    return std::atoi(text.c_str() + p + 7);
}

// Past the ';' that ends the statement at from and past the line breaks after it; npos when
// no ';' follows or only line breaks come after it.
size_t StatementEnd(const std::string& text, size_t from)
{
    size_t p = text.find(';', from);
    if (p == std::string::npos)
        return std::string::npos;
    ++p;
    while (p < text.size() && (text[p] == '\n' || text[p] == '\r'))
        ++p;
    return p >= text.size() ? std::string::npos : p;
}
}  // namespace

void ReplaceAllInString(std::string& text, const std::string& what, const std::string& with)
{
    // An empty pattern matches everywhere, so the loop would never end.
    if (what.empty())
        return;
    size_t p = 0;
    while ((p = text.find(what, p)) != std::string::npos)
    {
        text.replace(p, what.size(), with);
        // Steps over the inserted text, so a replacement containing the pattern is not replaced
        // again: "a" to "aa" turns "aba" into "aabaa".
        p += with.size();
    }
}

int CountSubstrings(const std::string& text, const std::string& what)
{
    if (what.empty())
        return 0;
    int count = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++count;
    return count;
}

bool HasRoomForFogVaryings(const std::string& vertexText, int maxVaryings)
{
    // The 2 covers the pair PatchGLSLFog declares with perVertexColor; without it only one is
    // added. With a maximum of 8, six existing varyings pass and seven do not.
    return CountSubstrings(vertexText, "varying ") + 2 <= maxVaryings;
}

bool IsUniformArrayName(const char* name, size_t length, int size, bool* endsWithZeroIndex)
{
    // strcmp runs to the zero byte, so length must be the name's full length. "a[0]" qualifies; a
    // bare "[0]" is too short.
    const bool zero = length >= 4 && std::strcmp(name + length - 3, "[0]") == 0;
    if (endsWithZeroIndex)
        *endsWithZeroIndex = zero;
    return size > 1 || zero;
}

bool PatchGLSLFog(std::string& vs, std::string& fs, int fogMode, bool perVertexColor)
{
    const int version = GLSLVersion(perVertexColor ? vs : fs);
    // One text's version picks the keywords for both. A text without #version gives 0 and gets
    // "varying".
    const bool modern = version >= 150;
    const char* vsOut = modern ? "out" : "varying";
    const char* fsIn = modern ? "in" : "varying";

    std::string vsDecl, fsDecl;
    // With perVertexColor the vertex shader also prepares the weighted fog colour, leaving the
    // fragment shader a multiply and an add; otherwise a single float is passed on and the
    // fragment shader mixes.
    if (perVertexColor)
    {
        vsDecl = std::string("uniform highp vec4 _vireo_FogParams;\nuniform lowp vec4 _vireo_FogColor;\n") + vsOut +
                 " lowp vec4 _vireo_FogColorPreMul;\n" + vsOut + " lowp vec4 _vireo_FogVar;\n";
        fsDecl = std::string(fsIn) + " lowp vec4 _vireo_FogColorPreMul;\n" + fsIn + " lowp vec4 _vireo_FogVar;\n";
    }
    else
    {
        vsDecl = std::string("uniform highp vec4 _vireo_FogParams;\n") + vsOut + " lowp float _vireo_FogVar;\n";
        fsDecl = std::string("uniform lowp vec4 _vireo_FogColor;\n") + fsIn + " lowp float _vireo_FogVar;\n";
    }
    // GLSL wants #version ahead of any declaration, hence the insertion after the directives.
    vs.insert(SkipDirectives(vs), vsDecl);
    fs.insert(SkipDirectives(fs), fsDecl);

    // The vertex computation, after the statement that writes gl_Position.
    const size_t position = vs.find("gl_Position");
    // Both texts already carry the new declarations here, so giving up leaves them half patched.
    if (position == std::string::npos)
        return false;
    const size_t vsEnd = StatementEnd(vs, position);
    if (vsEnd == std::string::npos)
        return false;
    static const char kPerFragment[] = "  _vireo_FogVar = clamp (";
    // An alpha factor of 1 makes the premultiplied fog alpha 0, so the blend leaves the fragment's
    // own alpha unchanged.
    static const char kPerVertexTail[] =
        ", 0.0, 1.0)); _vireo_FogVar.a = 1.0;\n  _vireo_FogColorPreMul = _vireo_FogColor * (vec4(1.0)-_vireo_FogVar);\n";
    std::string computation;
    if (fogMode >= 1 && fogMode <= 3)
    {
        std::string factor;
        // A factor of 1 means no fog and 0 full fog. With z = -0.1 and w = 1.5, depth 5 gives 1.0
        // and depth 10 gives 0.5.
        if (fogMode == 1)
            factor = "_vireo_FogParams.z * gl_Position.z + _vireo_FogParams.w";
        else
        {
            computation = std::string("  float _patchFog = _vireo_FogParams.") + (fogMode == 2 ? "y" : "x") +
                          " * gl_Position.z;\n";
            // If the product is 2, mode 2 yields exp2(-2) = 0.25, while mode 3 squares it to 4 and
            // yields 0.0625.
            if (fogMode == 3)
                computation += "  _patchFog = _patchFog * _patchFog;\n";
            factor = "exp2(-_patchFog)";
        }
        if (perVertexColor)
            computation += "  _vireo_FogVar = vec4(clamp (" + factor + kPerVertexTail;
        else
            computation += kPerFragment + factor + ", 0.0, 1.0);\n";
    }
    vs.insert(vsEnd, computation);

    // The fragment output goes through a local colour that is blended before the write.
    const char* output = fs.find("gl_FragData[0]") != std::string::npos ? "gl_FragData[0]" : "gl_FragColor";
    if (fs.find(output) == std::string::npos)
        return false;
    // Every mention is renamed, reads included; the real output name returns only in the blend
    // text below.
    ReplaceAllInString(fs, output, "_patchFragColor");
    const size_t first = fs.find("_patchFragColor");
    const size_t fsEnd = StatementEnd(fs, first);
    if (fsEnd == std::string::npos)
        return false;
    // Finds the start of the statement that first uses the local, just after the nearest '{' or
    // ';' before it, so that the declaration precedes the use.
    size_t decl = fs.find_last_of("{;", first);
    decl = decl == std::string::npos ? 0 : decl + 1;
    while (decl < fs.size() && IsSpace(fs[decl]))
        ++decl;
    static const char kLocal[] = "lowp vec4 _patchFragColor;\n";
    fs.insert(decl, kLocal);
    const std::string blend =
        std::string(perVertexColor ? "  _patchFragColor = _patchFragColor * _vireo_FogVar + _vireo_FogColorPreMul; "
                                   : "  _patchFragColor.rgb = mix (_vireo_FogColor.rgb, _patchFragColor.rgb, "
                                     "_vireo_FogVar); ") +
        output + " = _patchFragColor;\n";
    // fsEnd was measured before the local was inserted ahead of it, so it moves by that text's 27
    // characters; sizeof also counts the zero byte, hence the minus 1.
    fs.insert(fsEnd + sizeof(kLocal) - 1, blend);
    return true;
}
