// The skinning jobs: the kernels' values, the vector and generic kernels against each other,
// and the device's job group (workers or none, a stream that will not lock).
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>
#include <gtest/gtest.h>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinMeshInfo.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"

namespace
{
    // Packed vertices of a skinned mesh's first stream and the three influence layouts.
    struct SkinFixture
    {
        // Bytes per vertex: 12 for the position, 12 more with normals and 16 more with tangents,
        // so a full vertex takes 40.
        int stride = 12;
        int vertexCount = 0;
        std::vector<float> source;
        // One-bone skinning stores just a bone index per vertex, with no weight.
        std::vector<std::int32_t> one;
        std::vector<BoneInfluence2> two;
        std::vector<BoneInfluence> four;
        std::vector<Matrix4x4f> bones;

        // The random values depend only on the arguments, so building a fixture twice with the
        // same seed gives the same mesh, which the comparison of runs with and without workers
        // relies on.
        SkinFixture(int vertices, int boneCount, bool normals, bool tangents, unsigned seed)
            : stride(12 + (normals ? 12 : 0) + (tangents ? 16 : 0)), vertexCount(vertices)
        {
            std::mt19937 random(seed);
            std::uniform_real_distribution<float> value(-2.0f, 2.0f), weight(0.05f, 1.0f);
            std::uniform_int_distribution<int> bone(0, boneCount - 1);
            // Counted in floats, not bytes: 257 vertices of stride 40 need 257 * 10 = 2570.
            source.resize(size_t(vertices) * size_t(stride / 4));
            for (float& f : source)
                f = value(random);
            for (int v = 0; v < vertices; ++v)
            {
                BoneInfluence b;
                for (int k = 0; k < 4; ++k)
                {
                    // The weights are independent and do not sum to 1. That is fine here, because
                    // the kernels apply weights as given.
                    b.weight[k] = weight(random);
                    b.boneIndex[k] = bone(random);
                }
                four.push_back(b);
                // The shorter layouts reuse the leading influences of the four-bone one, so the
                // three describe the same vertices with fewer bones.
                two.push_back(BoneInfluence2{{b.weight[0], b.weight[1]}, {b.boneIndex[0], b.boneIndex[1]}});
                one.push_back(b.boneIndex[0]);
            }
            for (int i = 0; i < boneCount; ++i)
            {
                Matrix4x4f m;
                for (float& f : m.m_Data)
                    f = value(random);
                // Fixing these four elements keeps the random matrix affine, with no projective
                // terms.
                m.m_Data[3] = m.m_Data[7] = m.m_Data[11] = 0.0f;
                m.m_Data[15] = 1.0f;
                bones.push_back(m);
            }
        }

        // The result points into the fixture's arrays, so the fixture must outlive the skinning.
        // Each call also allocates its own matrices: callers that run a kernel directly free them
        // with Release, while the device frees those of the jobs handed to it.
        SkinMeshInfo Info(int bonesPerVertex, bool normals, bool tangents, void* destination) const
        {
            SkinMeshInfo info;
            info.bonesPerVertex = bonesPerVertex;
            // The layout must match bonesPerVertex, since the pointer carries no type. Values
            // other than 1 and 2 select the four-bone array.
            info.compactSkin = bonesPerVertex == 1 ? static_cast<const void*>(one.data())
                               : bonesPerVertex == 2 ? static_cast<const void*>(two.data())
                                                     : static_cast<const void*>(four.data());
            info.boneCount = int(bones.size());
            info.inVertices = source.data();
            info.outVertices = destination;
            info.inStride = info.outStride = stride;
            info.skinNormals = normals;
            info.skinTangents = tangents;
            info.normalOffset = 12;
            // Without normals the tangent directly follows the position, at byte 12 instead of 24.
            info.tangentOffset = normals ? 24 : 12;
            info.vertexCount = vertexCount;
            info.AllocateBoneMatrices(int(bones.size()));
            std::memcpy(info.cachedPose, bones.data(), bones.size() * sizeof(Matrix4x4f));
            return info;
        }
    };

    TEST(SkinMeshTest, VectorAndGenericKernelsAgreeForEveryBoneCountAndChannelSet)
    {
        const struct
        {
            bool normals, tangents;
        } channelSets[] = {{false, false}, {true, false}, {true, true}};
        for (int bonesPerVertex : {1, 2, 4})
            for (const auto& channels : channelSets)
            {
                // 257 is 4 * 64 + 1, so a kernel that works on several vertices at a time also has
                // to deal with a leftover one.
                SkinFixture fixture(257, 9, channels.normals, channels.tangents, unsigned(bonesPerVertex * 10 + channels.tangents));
                // The fill value cannot be a skinned result: with inputs and matrix elements
                // within 2 and four weights of at most 1, a coordinate stays within 4 * (3 * 4 +
                // 2) = 56. A float written by just one of the kernels therefore shows up as a
                // mismatch.
                std::vector<float> vector(fixture.source.size(), -99.0f), generic(fixture.source.size(), -99.0f);
                SkinMeshInfo a = fixture.Info(bonesPerVertex, channels.normals, channels.tangents, vector.data());
                SkinMeshInfo b = fixture.Info(bonesPerVertex, channels.normals, channels.tangents, generic.data());
                // Must report that it did the work; a decline would leave nothing to compare with
                // the generic kernel.
                ASSERT_TRUE(SkinMeshVectorized(a));
                SkinMeshGeneric(b);
                // The tolerance is absolute up to magnitude 1 and relative above it, so a value of
                // 50 may differ by 0.00005.
                for (size_t i = 0; i < vector.size(); ++i)
                    ASSERT_NEAR(generic[i], vector[i], 1e-6 * std::max(1.0f, std::fabs(generic[i])))
                        << bonesPerVertex << " bones, stride " << fixture.stride << ", float " << i;
                a.Release();
                b.Release();
            }
    }

    // One vertex at the origin: normal (0, 0, 1), tangent (1, 0, 0, -1).
    TEST(SkinMeshTest, KernelValues)
    {
        Matrix4x4f identity, right, up;
        identity.SetIdentity();
        right.SetTranslate(Vector3f(2, 0, 0));
        up.SetTranslate(Vector3f(0, 2, 0));
        const struct Case
        {
            const char* name;
            int bonesPerVertex;
            int boneCount;
            bool normals, tangents;
            // Read only by the two-bone cases, as the one-bone layout has no weights.
            float weights[2];
            float position[3];
            float normal[3];
        } cases[] = {
            {"bone count 0 copies", 1, 0, true, true, {1, 0}, {0.25f, 0.5f, 0.75f}, {0, 0, 1}},
            {"identity bone", 1, 1, true, true, {1, 0}, {0.25f, 0.5f, 0.75f}, {0, 0, 1}},
            {"two halves", 2, 2, true, false, {0.5f, 0.5f}, {1, 1, 0.75f}, {0, 0, 1}},
            {"weights are not renormalized", 2, 2, true, false, {0.5f, 0.0f}, {1.125f, 0.25f, 0.375f}, {0, 0, 0.5f}},
        };
        for (const Case& c : cases)
        {
            // Position, normal and tangent in sequence. Cases without tangents use a stride of 24
            // and leave the last four floats alone.
            float in[10] = {0.25f, 0.5f, 0.75f, 0, 0, 1, 1, 0, 0, -1};
            float out[10];
            std::memset(out, 0, sizeof(out));
            SkinMeshInfo info;
            BoneInfluence2 skin2 = {{c.weights[0], c.weights[1]}, {0, 1}};
            std::int32_t skin1 = 0;
            info.bonesPerVertex = c.bonesPerVertex;
            info.compactSkin = c.bonesPerVertex == 1 ? static_cast<const void*>(&skin1) : static_cast<const void*>(&skin2);
            info.boneCount = c.boneCount;
            info.inVertices = in;
            info.outVertices = out;
            info.inStride = info.outStride = c.tangents ? 40 : c.normals ? 24 : 12;
            info.skinNormals = c.normals;
            info.skinTangents = c.tangents;
            info.normalOffset = 12;
            info.tangentOffset = 24;
            info.vertexCount = 1;
            // With no bones there are no matrices at all, although the skin data still names bone
            // 0. The vertex has to be copied without looking up a bone.
            if (c.boneCount > 0)
            {
                info.AllocateBoneMatrices(c.boneCount);
                // The two-bone cases move by 2 along x with bone 0 and by 2 along y with bone 1.
                info.cachedPose[0] = c.bonesPerVertex == 1 ? identity : right;
                if (c.boneCount > 1)
                    info.cachedPose[1] = up;
            }
            // For "two halves" the input becomes (0, 0, 0.75). The bones give (2, 0, 0.75) and (0,
            // 2, 0.75), and half of each adds up to (1, 1, 0.75).
            if (c.bonesPerVertex == 2)
                in[0] = in[1] = 0.0f;
            // Chosen by the case's name, so renaming it in the table changes its input. With x and
            // y restored, bone 0 gives (2.25, 0.5, 0.75), and a weight of 0.5 alone yields (1.125,
            // 0.25, 0.375). The normal is halved as well, so neither is scaled back up.
            if (std::string(c.name) == "weights are not renormalized")
            {
                in[0] = 0.25f;
                in[1] = 0.5f;
            }
            SkinMesh(info);
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_FLOAT_EQ(c.position[k], out[k]) << c.name << " position " << k;
                EXPECT_FLOAT_EQ(c.normal[k], out[3 + k]) << c.name << " normal " << k;
            }
            // The tangent cases either copy or use the identity bone, so the input is also the
            // expected output, including the -1 in w.
            if (c.tangents)
            {
                for (int k = 0; k < 4; ++k)
                    EXPECT_FLOAT_EQ(in[6 + k], out[6 + k]) << c.name << " tangent " << k;
            }
            info.Release();
        }
    }

    // Tangents without normals: the vector kernels decline, the generic position kernel
    // writes positions only.
    TEST(SkinMeshTest, TangentsWithoutNormalsAreSkinnedAsPositions)
    {
        float in[7] = {1, 2, 3, 1, 0, 0, 1};
        // The nines mark the tangent, so any write there can be seen.
        float out[7] = {0, 0, 0, 9, 9, 9, 9};
        std::int32_t skin = 0;
        SkinMeshInfo info;
        info.bonesPerVertex = 1;
        info.compactSkin = &skin;
        info.boneCount = 1;
        info.inVertices = in;
        info.outVertices = out;
        info.inStride = info.outStride = 28;
        info.skinTangents = true;
        info.tangentOffset = 12;
        info.vertexCount = 1;
        info.AllocateBoneMatrices(1);
        info.cachedPose[0].SetTranslate(Vector3f(10, 0, 0));
        // Declining is reported by returning false, and SkinMesh then has to produce the positions
        // by the generic route.
        EXPECT_FALSE(SkinMeshVectorized(info));
        SkinMesh(info);
        EXPECT_EQ(11.0f, out[0]);
        EXPECT_EQ(9.0f, out[3]) << "the tangent stays unwritten";
        // The matrices start on a 64-byte boundary, which is the size of one 4x4 float matrix.
        EXPECT_EQ(0, reinterpret_cast<std::uintptr_t>(info.cachedPose) % 64);
        info.Release();
        // Release also clears the pointer, so the info does not keep an address it no longer owns.
        EXPECT_EQ(nullptr, info.cachedPose);
    }

    // A vertex buffer whose stream 0 is a block of the test's; it can refuse to lock.
    class StreamVBO : public VBO
    {
    public:
        explicit StreamVBO(size_t bytes) : block(bytes, 0) {}
        void SetVertexData(const VertexBufferDesc&) override {}
        void SetIndexData(const IndexBufferDesc&) override {}
        void DrawIndexRange(const VertexChannelMap&, uint32_t, uint32_t, MeshTopology, uint32_t, uint32_t) override {}
        void DrawWithIndices(const VertexChannelMap&, const uint16_t*, uint32_t, MeshTopology, uint32_t, uint32_t, uint32_t) override {}
        // Hands out the block for stream 0 only. On refusal neither `out` nor `locked` is touched,
        // and on success only the data pointer is filled in.
        bool LockVertexStream(MappedVertexStream& out, uint32_t stream) override
        {
            if (refuse || stream != 0)
                return false;
            out.data = block.data();
            locked = true;
            return true;
        }
        // Counts calls as well as clearing the flag, so a test can tell one unlock from two, or
        // from none.
        void UnlockVertexStream(uint32_t) override
        {
            locked = false;
            ++unlocks;
        }
        bool NeedsVertexReupload() const override { return false; }
        uint32_t GetCpuCopyBytes() const override { return 0; }
        std::vector<uint8_t> block;
        bool refuse = false;
        bool locked = false;
        int unlocks = 0;
    };

    // Tests compare this count before and after skinning; equal numbers mean that every matrix
    // block allocated in between was freed.
    size_t SkinningAllocations() { return GetMemoryManager().GetAllocator(kMemSkinning)->GetNumberOfAllocations(); }

    // 100 meshes in one group: the same bytes whether 7 workers or none run the jobs.
    TEST(SkinMeshTest, DeviceGroupGivesTheSameStreamsWithAndWithoutWorkers)
    {
        // The scheduler is global and this test replaces it, so its earlier presence is noted in
        // order to leave one behind at the end.
        const bool hadScheduler = GetJobSchedulerIfCreated() != nullptr;
        std::unique_ptr<GfxDevice> device(CreateNullGfxDevice());
        std::vector<std::vector<uint8_t>> results[2];
        for (int run = 0; run < 2; ++run)
        {
            DestroyJobScheduler();
            // The count includes the calling thread: 1 gives no workers and 8 gives 7.
            CreateJobScheduler(run == 0 ? 1 : 8);
            ASSERT_EQ(run == 0 ? 0 : 7, GetJobScheduler().GetThreadCount());
            // Declared outside the group's Begin and End calls because the jobs read the fixtures'
            // arrays and write into the buffers until the group ends.
            std::vector<SkinFixture> fixtures;
            std::vector<std::unique_ptr<StreamVBO>> buffers;
            for (int m = 0; m < 100; ++m)
            {
                fixtures.emplace_back(200 + m, 12, true, true, unsigned(m));
                buffers.emplace_back(new StreamVBO(fixtures.back().source.size() * sizeof(float)));
            }
            // The group's tables are made once; only the jobs' matrices come and go.
            device->BeginSkinning(100);
            device->EndSkinning();
            const size_t allocations = SkinningAllocations();
            device->BeginSkinning(100);
            // Even meshes use four bones and odd ones two, so one group mixes kernels. The
            // destination is null because the output address comes from locking the buffer's
            // stream.
            for (int m = 0; m < 100; ++m)
                EXPECT_TRUE(device->SkinMesh(fixtures[size_t(m)].Info(4 - 2 * (m % 2), true, true, nullptr), buffers[size_t(m)].get()));
            device->EndSkinning();
            // Idle workers may allocate from the same heap: the count is compared without them.
            if (run == 0)
            {
                EXPECT_EQ(allocations, SkinningAllocations()) << "every job's matrices are freed";
            }
            // The buffers are inspected only after EndSkinning, by which time each stream must
            // have been unlocked exactly once.
            for (const auto& buffer : buffers)
            {
                EXPECT_FALSE(buffer->locked);
                EXPECT_EQ(1, buffer->unlocks);
                results[run].push_back(buffer->block);
            }
        }
        // Compared byte for byte, with no tolerance, since the thread that runs a job must not
        // affect its result. A plain boolean check also keeps a failure from printing every
        // buffer.
        EXPECT_TRUE(results[0] == results[1]);
        DestroyJobScheduler();
        if (hadScheduler)
            CreateJobScheduler();
    }

    TEST(SkinMeshTest, AStreamThatWillNotLockSkipsItsMeshAndFreesItsMatrices)
    {
        std::unique_ptr<GfxDevice> device(CreateNullGfxDevice());
        SkinFixture fixture(16, 3, true, false, 7);
        StreamVBO refusing(fixture.source.size() * sizeof(float)), fine(fixture.source.size() * sizeof(float));
        refusing.refuse = true;
        // An empty group comes first so that tables the device keeps are already part of the
        // baseline count.
        device->BeginSkinning(3);
        device->EndSkinning();
        const size_t allocations = SkinningAllocations();
        device->BeginSkinning(3);
        EXPECT_FALSE(device->SkinMesh(fixture.Info(2, true, false, nullptr), &refusing));
        EXPECT_EQ(allocations, SkinningAllocations()) << "the refused mesh's matrices are freed at once";
        EXPECT_TRUE(device->SkinMesh(fixture.Info(2, true, false, nullptr), &fine));
        device->EndSkinning();
        EXPECT_EQ(allocations, SkinningAllocations());
        // A stream that was never locked must not be unlocked, and its block must still hold its
        // initial zeros.
        EXPECT_EQ(0, refusing.unlocks);
        EXPECT_EQ(std::vector<uint8_t>(refusing.block.size(), 0), refusing.block);
        EXPECT_NE(std::vector<uint8_t>(fine.block.size(), 0), fine.block);
        // More jobs than the group was opened for are refused the same way.
        device->BeginSkinning(1);
        EXPECT_TRUE(device->SkinMesh(fixture.Info(1, true, false, nullptr), &fine));
        // The same buffer was accepted just before, so this refusal comes from the group's limit
        // of one job, not from the stream.
        EXPECT_FALSE(device->SkinMesh(fixture.Info(1, true, false, nullptr), &fine));
        device->EndSkinning();
        // The baseline still holds, so the matrices of both the accepted job and the surplus one
        // were freed.
        EXPECT_EQ(allocations, SkinningAllocations());
    }
}
