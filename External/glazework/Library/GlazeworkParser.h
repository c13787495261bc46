#pragma once

// Reads the tokens of the current scan buffer into the current parse result (the parse-time
// globals of ShaderParserInterm.h). 0: accepted; 1: syntax error; 2: memory exhausted. The
// first error ends the parse.
int ParseGlazework();
