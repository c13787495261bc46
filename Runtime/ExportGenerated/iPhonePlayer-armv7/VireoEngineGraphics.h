#pragma once

// Whether the loaded engine assembly lays out VireoEngine.InternalDrawTextureArguments as
// Graphics.DrawTexture reads it. Graphics.DrawTexture asks once, before its first drawing.
bool DrawTextureArgumentsLayoutMatches();
