#pragma once

#include <string>

// Text surgery on GLSL for the fog that ES 2.0 lacks: the vertex shader gets a fog factor from
// the clip-space depth, the fragment shader blends its colour with the fog colour. Fog modes:
// 1 linear, 2 exponential, 3 exponential squared; any other adds declarations and the blend
// only. False when either text lacks the statement to patch; the texts are then unusable.
bool PatchGLSLFog(std::string& vertexText, std::string& fragmentText, int fogMode, bool perVertexColor);

// True when two more varyings fit: the count of "varying " in the text plus 2 is at most the
// device's maximum.
bool HasRoomForFogVaryings(const std::string& vertexText, int maxVaryings);

// True for an array uniform: size above 1, or a name of at least 4 characters ending in "[0]"
// (then endsWithZeroIndex is set).
bool IsUniformArrayName(const char* name, size_t length, int size, bool* endsWithZeroIndex);

void ReplaceAllInString(std::string& text, const std::string& what, const std::string& with);

// Occurrences of what in text, counted without overlap.
int CountSubstrings(const std::string& text, const std::string& what);
