#pragma once

#include <string>

// One OpenGL ES 2.0 context per test process on EGL's surfaceless platform, made current on
// first use and kept: a context with no default framebuffer, as the shell's is. Run with
// MESA_GLES_VERSION_OVERRIDE=2.0 it is a true ES 2.0 context, else the ES 3.2 one Mesa gives.
bool MakeTestGLContextCurrent();
// The major version the context reports (2 or 3).
int TestGLContextMajorVersion();

// A framebuffer with an RGBA8 colour and a 24/8 depth-stencil renderbuffer: the stand-in for the
// shell's default framebuffer. Bound on creation; deleted with the object.
struct TestFramebuffer
{
    TestFramebuffer(int width, int height);
    ~TestFramebuffer();
    unsigned framebuffer = 0;
    unsigned color = 0;
    unsigned depth = 0;
};

// The pixel at (x, y) of the bound framebuffer, as bytes R, G, B, A.
struct Pixel
{
    int r, g, b, a;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
Pixel ReadPixel(int x, int y);
std::string ToString(const Pixel& p);
