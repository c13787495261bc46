/*
 * Draws small meshes through an OpenGL ES 2.0 device and checks the outcome by reading single
 * pixels back. The fixture builds a pass-through shader program for each test and remembers the
 * meshes NewMesh hands out, so that TearDown can destroy them. A test fills a mesh through its
 * setters, calls AwakeAfterLoad, clears the target, draws one submesh at a time and compares
 * pixels inside and outside the expected shape.
 */
#include <gtest/gtest.h>

#include <vector>
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/PlayerLoop/RegisterAllClasses.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
    // Positions as clip coordinates, colours as they are.
    GLuint MakeColorProgram()
    {
        const char* vs = "attribute vec4 _glesVertex; attribute vec4 _glesColor; varying lowp vec4 c;\n"
                         "void main() { gl_Position = _glesVertex; c = _glesColor; }\n";
        const char* fs = "varying lowp vec4 c; void main() { gl_FragColor = c; }\n";
        GLuint program = glCreateProgram();
        for (int i = 0; i < 2; ++i)
        {
            GLuint shader = glCreateShader(i == 0 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
            const char* text = i == 0 ? vs : fs;
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            // While attached, the shader is merely flagged for deletion; GL frees it together with
            // the program, so no shader handle has to be kept.
            glDeleteShader(shader);
        }
        // Attribute locations take effect at link time, so both bindings must come before
        // glLinkProgram.
        glBindAttribLocation(program, 0, "_glesVertex");
        glBindAttribLocation(program, 1, "_glesColor");
        glLinkProgram(program);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(GL_TRUE, linked);
        return program;
    }

    class MeshDrawTest : public GLES20DeviceTest
    {
    protected:
        static void SetUpTestSuite()
        {
            static bool done = false;
            // The flag is static, so the class registration runs once even though the function is
            // called per suite.
            if (!done)
            {
                done = true;
                ExecuteRuntimeInitializations();
                RegisterAllClasses();
                Object::RunClassRegistration();
            }
        }
        void SetUp() override
        {
            GLES20DeviceTest::SetUp();
            m_Program = MakeColorProgram();
            glUseProgram(m_Program);
        }
        void TearDown() override
        {
            // Meshes go first, while the device is still up, because they can own GL buffers; the
            // base TearDown has to stay last.
            for (Mesh* mesh : m_Meshes)
                Object::DestroyObject(mesh);
            m_Meshes.clear();
            // GL keeps a deleted program alive while it is current, so it is unbound before the
            // delete.
            glUseProgram(0);
            glDeleteProgram(m_Program);
            GLES20DeviceTest::TearDown();
        }
        Mesh* NewMesh()
        {
            Mesh* mesh = static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID_Mesh, 0, kMemGeometry, kCreateObjectDefault));
            m_Meshes.push_back(mesh);
            return mesh;
        }
        void ClearScreen()
        {
            const float black[4] = {0, 0, 0, 1};
            Device().Clear(kGfxClearColor, black, 1.0f, 0);
        }
        std::vector<Mesh*> m_Meshes;
        GLuint m_Program = 0;
    };
}

// A mesh built by the setters covers the left half of the 64x64 target in red, its second
// submesh the top-right quarter in green.
TEST_F(MeshDrawTest, MeshBuiltBySettersDrawsEachSubmesh)
{
    Mesh* mesh = NewMesh();
    // Clip x from -1 to 0 lands on pixel columns 0 to 31 of 64. Vertices 0 to 3 span that half at
    // full height, 4 to 7 the quarter where x and y are both positive.
    const Vector3f v[8] = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255);
    const ColorRGBA32 colors[8] = {red, red, red, red, green, green, green, green};
    mesh->SetVertices(v, 8);
    mesh->SetColors32(colors, 8);
    mesh->SetSubMeshCount(2);
    const UInt32 left[6] = {0, 1, 2, 0, 2, 3};
    // Indices count from the start of the mesh, not of the submesh, so the second submesh uses 4
    // to 7.
    const UInt32 corner[4] = {4, 5, 6, 7};
    ASSERT_TRUE(mesh->SetIndices(left, 6, 0, kTopologyTriangles));
    ASSERT_TRUE(mesh->SetIndices(corner, 4, 1, kTopologyQuads));
    mesh->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    ASSERT_NE(nullptr, mesh->GetGpuBuffer());

    const VertexChannelMap channels = VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit);
    ClearScreen();
    DrawMesh(channels, *mesh, 0);
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(10, 32));
    // Column 31 is the last one covered and 33 lies just beyond the edge at 32, which pins the
    // width of the red half.
    EXPECT_EQ((Pixel{255, 0, 0, 255}), ReadPixel(31, 1));
    EXPECT_EQ((Pixel{0, 0, 0, 255}), ReadPixel(33, 32));
    EXPECT_EQ((Pixel{0, 0, 0, 255}), ReadPixel(50, 50));

    DrawMesh(channels, *mesh, 9);  // past the last submesh: the last one
    EXPECT_EQ((Pixel{0, 255, 0, 255}), ReadPixel(50, 50));
    EXPECT_EQ((Pixel{0, 0, 0, 255}), ReadPixel(50, 10));

    // A change to the colours reaches the buffer on the next request.
    const ColorRGBA32 blue(0, 0, 255, 255);
    const ColorRGBA32 blues[8] = {blue, blue, blue, blue, blue, blue, blue, blue};
    mesh->SetColors32(blues, 8);
    // Nothing is cleared in between: blue has to replace the red already on the target.
    DrawMesh(channels, *mesh, 0);
    EXPECT_EQ((Pixel{0, 0, 255, 255}), ReadPixel(10, 32));
}

// Without colours the pass's wanted colour channel is added white; the non-readable mesh's
// CPU copies go back once the GL buffers hold theirs, and it still draws.
TEST_F(MeshDrawTest, NonReadableMeshDrawsFromItsBuffersAlone)
{
    Mesh* mesh = NewMesh();
    const Vector3f v[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->SetVertices(v, 4);
    const UInt32 quad[4] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 0, kTopologyQuads));
    // Must be set before AwakeAfterLoad, after which the CPU vertices are expected to be gone.
    mesh->SetIsReadable(false);
    mesh->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    // Quads are converted from the CPU indices at each draw, so those stay.
    EXPECT_FALSE(mesh->GetIndexBuffer().empty());
    ClearScreen();
    DrawMesh(VertexChannelMap::NaturalFor(kChannelVertexBit | kChannelColorBit), *mesh, 0);
    // White cannot come from the black clear, nor from GL's default for an unfed attribute, which
    // is 0, 0, 0, 1.
    EXPECT_EQ((Pixel{255, 255, 255, 255}), ReadPixel(32, 32));
}
