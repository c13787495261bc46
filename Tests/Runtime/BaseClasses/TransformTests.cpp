/*
 * Exercises the Transform component with gtest: scale classification, world matrices and their
 * cache, change messages, reparenting, path lookup, serialization and repair after loading. Tests
 * build small hierarchies through the fixture's Make and MakeLoose, which list what they create so
 * that TearDown can destroy it. A TransformProbe attached to a game object stores the mask of each
 * transform message delivered to it, and tests compare those lists after clearing what the setup
 * produced. ReportCapture plays the same part for reported messages. Class registration has to
 * come before the message table is built, and both before a probe is created.
 */
#include "Runtime/BaseClasses/Transform.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Tests/Runtime/BaseClasses/GameObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

// A component that records the masks of "OnTransformChanged" and can try a reparenting while
// its game object is being deactivated.
enum { ClassID_TransformProbe = 17 };

// Created through its class ID by NewObject and attached by Make when a test asks for it. It never
// changes the hierarchy unless a test sets one of its two hooks.
class TransformProbe : public Component
{
    REGISTER_DERIVED_CLASS(TransformProbe, Component)
public:
    explicit TransformProbe(MemLabelId label) : Component(label) {}

    // Runs inside the owner's deactivation, which is the moment when SetParent has to refuse. The
    // answer is stored because the test can't look at it until the deactivation has returned.
    void Deactivate(DeactivateOperation) override
    {
        if (reparentWhileDeactivating != nullptr)
            reparentResult = reparentWhileDeactivating->SetParent(nullptr);
    }

    // Lets a test run code after the owner's destruction has begun but while its components can
    // still be reached. An empty std::function throws when called, hence the check.
    void OnOwnerDestroying() override
    {
        if (onOwnerDestroying)
            onOwnerDestroying();
    }

    // Masks in order of arrival, one entry per message, so a test can check the number and
    // sequence of notifications as well as their bits.
    std::vector<int> masks;
    std::function<void()> onOwnerDestroying;
    // Not owned. A test that sets it must clear it before the target is destroyed, because a later
    // deactivation would use it again.
    Transform* reparentWhileDeactivating = nullptr;
    // Starts as true so that reading false proves that the attempt took place and was refused.
    bool reparentResult = true;
};

IMPLEMENT_CLASS(TransformProbe)

namespace
{
// The downcast holds because RegisterProbeHandler enters this function for the probe's class ID.
// GetInt matches the int parameter kind declared in that same registration.
void RecordTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<TransformProbe*>(receiver)->masks.push_back(data.GetInt());
}

// Passed as a callback to RebuildMessageTable, so the entry is added again whenever the fixture
// rebuilds the table.
void RegisterProbeHandler()
{
    RegisterMessageTable(ClassID_TransformProbe, kOnTransformChanged, &RecordTransformChanged, kMessageParameterInt);
}

// The static_cast is valid because the object is created from T's own class ID. Nothing here frees
// the result: the caller has to attach it or destroy it.
template<class T>
T* NewObject()
{
    return static_cast<T*>(Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

::testing::AssertionResult VecNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    // The bounds are inclusive and apply per axis, not to the distance. A NaN component makes its
    // comparison false, so it ends up as a failure.
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

::testing::AssertionResult SameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance = 1e-4f)
{
    // q and -q describe the same rotation, so the sign of the dot product is dropped: for -q
    // against q the dot is -1, and |-1| - 1 = 0. Both inputs must be close to unit length. The
    // tolerance bounds 1 - cos(angle / 2), so the default 1e-4 accepts rotations about 0.028
    // radians apart.
    if (std::fabs(std::fabs(Dot(a, b)) - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

::testing::AssertionResult MatNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance = 1e-4f)
{
    // Stops at the first element out of tolerance, so the failure text names one index and not the
    // whole matrix.
    for (int i = 0; i < 16; ++i)
    {
        if (std::fabs(a[i] - b[i]) > tolerance)
            return ::testing::AssertionFailure() << "element " << i << ": " << a[i] << " vs " << b[i];
    }
    return ::testing::AssertionSuccess();
}

Matrix4x4f Identity()
{
    Matrix4x4f m;
    m.SetIdentity();
    return m;
}

// The two turns use different axes and so do not commute. Swapping the factors of a product such
// as kTurnY * kTurnX gives another rotation, which lets the tests notice a wrong multiplication
// order.
const Quaternionf kTurnY = AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.7f);
const Quaternionf kTurnX = AxisAngleToQuaternion(Vector3f(1, 0, 0), -0.4f);

typedef std::vector<std::pair<std::string, int>> ReportList;
// Keeps the order of capture, so comparing with an expected list also checks the sequence of the
// reports. The instance ID shows which object a report was attached to.
ReportList MessagesWithIDs(const ReportCapture& recorder)
{
    ReportList out;
    for (const CapturedReport& r : recorder.Reports())
        out.push_back(std::make_pair(r.message, r.instanceID));
    return out;
}
}

class TransformTest : public ::testing::Test
{
protected:
    // gtest runs this once per test suite, and TransformHierarchyTest inherits it, so it can run
    // twice in one process. The class record check keeps the probe class from being registered a
    // second time.
    static void SetUpTestSuite()
    {
        EnsureGameObjectTestModel();
        if (Object::GetClassRecord(ClassID_TransformProbe) == nullptr)
        {
            TransformProbe::RegisterClass();
            // The derivation matrix learns the class just added.
            Object::RunClassRegistration();
        }
    }

    // The table is rebuilt before each test that uses this SetUp, so a probe made by Make has its
    // handler in place before the first change is sent.
    void SetUp() override { RebuildMessageTable(RegisterProbeHandler); }

    void TearDown() override
    {
        // Newest first, so that children go before their parents; a hierarchy destroy may
        // already have taken an object with it.
        for (size_t i = m_Created.size(); i-- > 0;)
        {
            // The lookup goes by instance ID, and the stored pointer is compared before it is
            // used. An object already destroyed gives a different result and is skipped, so the
            // old pointer is never dereferenced.
            Object* object = Object::FindLoadedObject(m_Created[i].first);
            if (object != m_Created[i].second)
                continue;
            // Game objects go through DestroyGameObject, while a loose transform from MakeLoose
            // has no owner to take it down and is destroyed directly.
            if (GameObject* go = dynamic_cast<GameObject*>(object))
                DestroyGameObject(*go);
            else
                Object::DestroyObject(object);
        }
    }

    // An active game object with a transform under parent (local values kept); with a probe
    // its transform changes are recorded.
    Transform& Make(const char* name, Transform* parent = nullptr, bool probe = false)
    {
        // The object is recorded in m_Created at once, before a component is attached or a parent
        // set, so that TearDown knows of it whatever happens later in the test.
        GameObject& go = NewGameObject(name);
        m_Created.push_back(std::make_pair(go.GetInstanceID(), static_cast<Object*>(&go)));
        if (probe)
            go.AttachComponent(*NewObject<TransformProbe>());
        Transform& t = *go.QueryComponent<Transform>();
        // Option 0 leaves the local values alone, in contrast to kWorldPositionStays, so the child
        // keeps its initial local pose whatever the parent's pose is.
        if (parent != nullptr)
            t.SetParent(parent, 0);
        // Attaching and parenting can send messages too. Clearing here means that a test counts
        // from zero after its last Make call, but it also discards what earlier objects had
        // recorded.
        ClearMasks();
        return t;
    }

    // A transform without a game object, as the loader produces it before awaking.
    Transform& MakeLoose()
    {
        // The setters are used on such transforms without a game object, so tests of plain local
        // values need no hierarchy and receive no messages.
        Transform* t = NewObject<Transform>();
        t->Reset();
        m_Created.push_back(std::make_pair(t->GetInstanceID(), static_cast<Object*>(t)));
        return *t;
    }

    // Masks dereferences this result, so it may be called just for transforms made with probe set
    // to true.
    static TransformProbe* Probe(Transform& t) { return t.QueryComponent<TransformProbe>(); }
    static std::vector<int>& Masks(Transform& t) { return Probe(t)->masks; }
    // Finds the probes through the game objects in m_Created. A probe that was removed from its
    // game object is not reached and must be cleared by hand.
    void ClearMasks()
    {
        for (const auto& entry : m_Created)
            if (GameObject* go = dynamic_cast<GameObject*>(Object::FindLoadedObject(entry.first)))
                if (TransformProbe* p = go->QueryComponent<TransformProbe>())
                    p->masks.clear();
    }

    // Instance ID and address of the created objects, in creation order. TearDown relies on that
    // order to reach children before the parents they were made under.
    std::vector<std::pair<int, Object*>> m_Created;
};

// ---- Scale kinds and transform types ----------------------------------------------------

TEST_F(TransformTest, ScaleKindClassifiesLocalScale)
{
    // The expected kinds read as bits: 1 is uniform, 2 is non-uniform and 4 is an odd number of
    // negative axes. A mirrored scale is treated as non-uniform as well, so (-1, -1, -1) gives 2 +
    // 4 = 6 although its axes are equal.
    struct Case { Vector3f scale; int kind; };
    const Case cases[] = {
        { Vector3f(1, 1, 1), 0 },
        { Vector3f(1.00005f, 1, 0.99995f), 0 },
        { Vector3f(1, 1.00009f, 1.00018f), 0 },   // x and z are never compared directly
        { Vector3f(2, 2, 2), 1 },
        { Vector3f(0, 0, 0), 1 },
        { Vector3f(-1, -1, -1), 6 },
        { Vector3f(1, 2, 3), 2 },
        { Vector3f(-1, 1, 1), 6 },
        { Vector3f(-1, -2, 1), 2 },                // even number of negative axes
        { Vector3f(1, 1.0002f, 1), 2 },
    };
    Transform& t = MakeLoose();
    for (const Case& c : cases)
    {
        // The same transform is reused for the whole table, so the kind must be recomputed by each
        // SetLocalScale and must not keep bits from the previous case.
        t.SetLocalScale(c.scale);
        EXPECT_EQ(c.kind, t.GetScaleKind()) << c.scale.x << ", " << c.scale.y << ", " << c.scale.z;
    }
}

TEST_F(TransformTest, WorldTypeCombinesKindsDownTheChain)
{
    // Kinds are merged along the parent chain. Uniform 1 with non-uniform 2 gives 2, because the
    // uniform bit gives way. Two mirrored scales, 6 and 6, give 2, because the negative bits
    // cancel. Uniform 1 with mirrored 6 stays 6.
    struct Case { Vector3f parent, child; TransformType type; };
    const Case cases[] = {
        { Vector3f(1, 1, 1), Vector3f(1, 1, 1), kNoScaleTransform },
        { Vector3f(2, 2, 2), Vector3f(1, 1, 1), kUniformScaleTransform },
        { Vector3f(2, 2, 2), Vector3f(1, 2, 1), kNonUniformScaleTransform },   // uniform bit cleared
        { Vector3f(-1, 1, 1), Vector3f(-1, 1, 1), kNonUniformScaleTransform }, // negatives cancel
        { Vector3f(-1, 1, 1), Vector3f(1, 1, 1), TransformType(6) },
        { Vector3f(2, 2, 2), Vector3f(-3, -3, -3), TransformType(6) },
    };
    Transform& parent = Make("p");
    Transform& child = Make("c", &parent);
    for (const Case& c : cases)
    {
        parent.SetLocalScale(c.parent);
        child.SetLocalScale(c.child);
        Matrix4x4f m;
        // The type is returned by the matrix query and again by the position and rotation query
        // below. Both have to agree, since callers may use either one to choose how they treat
        // scale.
        EXPECT_EQ(c.type, child.GetLocalToWorldMatrix(m));
        Vector3f p;
        Quaternionf q;
        EXPECT_EQ(c.type, child.GetPositionAndRotationWithType(p, q));
    }
}

// ---- World queries ------------------------------------------------------------------------

namespace
{
dynamic_array<UInt8> Write(Transform& t, int options = 0)
{
    // The support functions work on std::vector while these tests use dynamic_array, so Write and
    // Read copy between the two. The options value must be the same on both sides, because it
    // decides which fields are in the stream.
    const std::vector<UInt8> bytes = WriteObjectBytes(t, options);
    dynamic_array<UInt8> out;
    out.assign(bytes.begin(), bytes.end());
    return out;
}

void Read(Transform& t, const dynamic_array<UInt8>& bytes, int options = 0)
{
    ReadObjectBytes(t, std::vector<UInt8>(bytes.begin(), bytes.end()), options);
}
}

class TransformHierarchyTest : public TransformTest
{
protected:
    // Replaces the base SetUp without calling it, so this fixture does not itself register the
    // probe handler. Its tests use no probes; one that reads Masks would have to call
    // TransformTest::SetUp first.
    void SetUp() override
    {
        root = &Make("root");
        mid = &Make("mid", root);
        leaf = &Make("leaf", mid);
        root->SetLocalTRS(Vector3f(1, 2, 3), kTurnY, Vector3f(2, 2, 2));
        // The non-uniform scale sits in the middle, between rotated levels. That makes the world
        // type non-uniform and keeps the world matrix from being a plain rotation times an
        // axis-aligned scale.
        mid->SetLocalTRS(Vector3f(0, -1, 4), kTurnX, Vector3f(1, 3, 0.5f));
        leaf->SetLocalTRS(Vector3f(0.5f, 0.25f, -2), kTurnY * kTurnX, Vector3f(1, 1, 1));
    }
    Transform* root = nullptr;
    Transform* mid = nullptr;
    Transform* leaf = nullptr;
};

TEST_F(TransformHierarchyTest, WorldValuesAgreeWithTheMatrices)
{
    const Matrix4x4f world = leaf->GetLocalToWorldMatrix();
    EXPECT_TRUE(VecNear(world.GetPosition(), leaf->GetPosition()));
    // The world rotation is the product of the local rotations from root to leaf. The scales of
    // root and mid take no part in it, even though mid's scale is non-uniform.
    EXPECT_TRUE(SameRotation(kTurnY * kTurnX * (kTurnY * kTurnX), leaf->GetRotation()));

    const Vector3f local(0.3f, -1.5f, 2.0f);
    const Vector3f worldPoint = leaf->TransformPoint(local);
    EXPECT_TRUE(VecNear(world.MultiplyPoint3(local), worldPoint));
    EXPECT_TRUE(VecNear(local, leaf->InverseTransformPoint(worldPoint)));
    EXPECT_TRUE(VecNear(local, leaf->GetWorldToLocalMatrix().MultiplyPoint3(worldPoint)));

    // Directions turn without scale.
    const Vector3f dir(0, 0, 1);
    EXPECT_TRUE(VecNear(RotateVectorByQuat(leaf->GetRotation(), dir), leaf->TransformDirection(dir)));
    EXPECT_TRUE(VecNear(dir, leaf->InverseTransformDirection(leaf->TransformDirection(dir))));

    Vector3f p;
    Quaternionf q;
    leaf->GetPositionAndRotation(p, q);
    EXPECT_TRUE(VecNear(leaf->GetPosition(), p));
    EXPECT_TRUE(SameRotation(leaf->GetRotation(), q));
    EXPECT_TRUE(MatNear(leaf->GetLocalToWorldMatrixNoScale(), Matrix4x4f().SetTranslationRotation(p, q)));
    Matrix4x4f product;
    // The product can be the identity because neither matrix contains scale: one is a rotation and
    // translation, and the other is its inverse.
    MultiplyMatrices4x4(leaf->GetWorldToLocalMatrixNoScale(), leaf->GetLocalToWorldMatrixNoScale(), product);
    EXPECT_TRUE(MatNear(Identity(), product));
}

TEST_F(TransformHierarchyTest, ScaleSplitsRebuildTheWorldMatrix)
{
    const Matrix4x4f world = leaf->GetLocalToWorldMatrix();

    Matrix4x4f scale, rebuilt;
    // The scale matrix is what remains of the world matrix once translation and rotation are taken
    // out. It has no translation, and multiplying it on the right of the no-scale matrix gives the
    // world matrix back.
    EXPECT_EQ(kNonUniformScaleTransform, leaf->GetWorldScaleMatrix(scale));
    EXPECT_TRUE(VecNear(Vector3f::zero, scale.GetPosition()));
    MultiplyMatrices4x4(leaf->GetLocalToWorldMatrixNoScale(), scale, rebuilt);
    EXPECT_TRUE(MatNear(world, rebuilt));

    Matrix4x4f tr, splitScale;
    float uniform = 0;
    EXPECT_EQ(kNonUniformScaleTransform, leaf->GetWorldMatrixSplit(tr, splitScale, uniform));
    // With a non-uniform chain the whole scale is in splitScale, so the single factor must be
    // neutral. A caller that multiplies by it anyway changes nothing.
    EXPECT_EQ(1.0f, uniform);
    MultiplyMatrices4x4(tr, splitScale, rebuilt);
    EXPECT_TRUE(MatNear(world, rebuilt));

    // Uniform scales stay in the product and come back as one factor.
    mid->SetLocalScale(Vector3f(3, 3, 3));
    EXPECT_EQ(kUniformScaleTransform, leaf->GetWorldMatrixSplit(tr, splitScale, uniform));
    // Root 2 times mid 3 times leaf 1 gives 6. That factor is already contained in tr here, while
    // splitScale is the identity, so applying the factor on top of tr would scale twice.
    EXPECT_FLOAT_EQ(6.0f, uniform);
    EXPECT_TRUE(MatNear(Identity(), splitScale));
    EXPECT_TRUE(MatNear(leaf->GetLocalToWorldMatrix(), tr));
    EXPECT_TRUE(VecNear(Vector3f(6, 6, 6), leaf->GetWorldScaleLossy()));

    root->SetLocalScale(Vector3f::one);
    mid->SetLocalScale(Vector3f::one);
    EXPECT_EQ(kNoScaleTransform, leaf->GetWorldScaleMatrix(scale));
    EXPECT_TRUE(MatNear(Identity(), scale));
}

TEST_F(TransformHierarchyTest, WorldSettersPlaceTheTransformInWorldSpace)
{
    const Quaternionf target = AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 1.1f);
    // The target is a world position, so the setter has to undo mid's and root's scale, rotation
    // and translation to find the local one. Going there and back adds rounding, hence the wider
    // tolerance of 1e-3.
    leaf->SetPosition(Vector3f(5, -6, 7));
    leaf->SetRotation(target);
    EXPECT_TRUE(VecNear(Vector3f(5, -6, 7), leaf->GetPosition(), 1e-3f));
    EXPECT_TRUE(SameRotation(target, leaf->GetRotation()));

    leaf->SetPositionAndRotation(Vector3f(-1, 0, 2), kTurnX);
    EXPECT_TRUE(VecNear(Vector3f(-1, 0, 2), leaf->GetPosition(), 1e-3f));
    EXPECT_TRUE(SameRotation(kTurnX, leaf->GetRotation()));

    // The local point lands on the world target.
    leaf->SetPositionWithLocalOffset(Vector3f(10, 10, 10), Vector3f(0, 1, 0));
    EXPECT_TRUE(VecNear(Vector3f(10, 10, 10), leaf->TransformPoint(Vector3f(0, 1, 0)), 1e-3f));

    // Rotating about a world axis leaves the position and turns the world rotation.
    const Vector3f before = leaf->GetPosition();
    const Quaternionf rotationBefore = leaf->GetRotation();
    leaf->RotateAround(Vector3f(0, 0, 1), 0.5f);
    EXPECT_TRUE(VecNear(before, leaf->GetPosition(), 1e-3f));
    // The new turn is multiplied on the left of the old world rotation, which makes the axis a
    // world axis. On the right it would turn about the leaf's own axis.
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.5f) * rotationBefore, leaf->GetRotation()));

    const Quaternionf local = leaf->GetLocalRotation();
    // The axis has length 2 and the result equals a turn about (0, 1, 0), so its length does not
    // affect the angle. The turn goes on the left of the local rotation, which places the axis in
    // the parent's space.
    leaf->RotateAroundLocal(Vector3f(0, 2, 0), 0.3f);
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.3f) * local, leaf->GetLocalRotation()));
    // Axes of squared length up to 0.00001 do nothing.
    leaf->RotateAroundLocal(Vector3f(0.003f, 0, 0), 1.0f);
    // The squared length is 0.003 * 0.003 = 0.000009, just under the limit of 0.00001. Such a
    // short axis gives no reliable direction to normalise.
    leaf->RotateAround(Vector3f(0, 0.003f, 0), 1.0f);
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.3f) * local, leaf->GetLocalRotation()));
}

TEST_F(TransformHierarchyTest, SetRotationAndScaleTakesTheParentsScaleOut)
{
    Matrix3x3f world = QuaternionToMatrix3x3(kTurnY * kTurnX);
    Matrix3x3f scale;
    scale.SetScale(Vector3f(4, 5, 6));
    // world is now rotation times diag(4, 5, 6). With root's uniform 2 divided out, mid's local
    // scale becomes (4 / 2, 5 / 2, 6 / 2) = (2, 2.5, 3).
    world.MultiplyInPlace(scale);
    // Under the uniformly scaled root the local scale is the world scale over 2.
    mid->SetRotation(kTurnY * kTurnX);
    mid->SetRotationAndScale(world);
    EXPECT_TRUE(VecNear(Vector3f(2, 2.5f, 3), mid->GetLocalScale(), 1e-3f));
    EXPECT_EQ(2, mid->GetScaleKind());
    const Matrix3x3f got = mid->GetWorldRotationAndScale();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(world[i], got[i], 1e-3f) << i;
}

TEST_F(TransformTest, ZeroScaleAxesMapToZeroWhenInverted)
{
    Transform& t = Make("flat");
    t.SetLocalScale(Vector3f(0, 1, 1));
    t.SetLocalPosition(Vector3f(1, 1, 1));
    for (const Vector3f& p : { Vector3f(5, 2, 3), Vector3f(-7, 0, 0), Vector3f(1, 1, 1) })
    {
        // The inverse of a zero scale is taken as 0, not as 1 / 0. For x = 5 this gives (5 - 1) *
        // 0 = 0, where a division would produce infinity or NaN. The comparison is exact; a
        // negative zero would still equal 0.0f.
        EXPECT_EQ(0.0f, t.InverseTransformPoint(p).x);
        EXPECT_EQ(0.0f, t.GetWorldToLocalMatrix().MultiplyPoint3(p).x);
    }
}

TEST_F(TransformTest, EulerAnglesRoundTripInDegrees)
{
    Transform& t = MakeLoose();
    t.SetLocalEulerAngles(Vector3f(90, 0, 0));
    EXPECT_TRUE(VecNear(Vector3f(90, 0, 0), t.GetLocalEulerAngles(), 1e-2f));
    t.SetLocalEulerAngles(Vector3f(-90, 0, 0));
    // Angles come back in the positive range, so -90 is read as -90 + 360 = 270. Code that
    // compares angles after setting them must allow for this.
    EXPECT_TRUE(VecNear(Vector3f(270, 0, 0), t.GetLocalEulerAngles(), 1e-2f));
    t.SetLocalEulerAngles(Vector3f(10, 20, 30));
    EXPECT_TRUE(VecNear(Vector3f(10, 20, 30), t.GetLocalEulerAngles(), 1e-2f));
}

// ---- Cached matrices -------------------------------------------------------------------------

TEST_F(TransformHierarchyTest, CachesAreFilledUpwardAndClearedDownward)
{
    // Shares root and mid with the leaf but is not on the path from the leaf to the root, so
    // computing the leaf's matrix must leave its cache empty.
    Transform& sibling = Make("sibling", mid);
    EXPECT_FALSE(root->HasValidMatrixCache());
    leaf->GetLocalToWorldMatrix();
    EXPECT_TRUE(root->HasValidMatrixCache());
    EXPECT_TRUE(mid->HasValidMatrixCache());
    EXPECT_TRUE(leaf->HasValidMatrixCache());
    EXPECT_FALSE(sibling.HasValidMatrixCache());

    // Cleared first so that the flag found set after root's move must come from that move, which
    // shows that the flag travels down to descendants.
    leaf->SetHasChanged(false);
    root->SetLocalPosition(Vector3f(0, 100, 0));
    EXPECT_FALSE(root->HasValidMatrixCache());
    EXPECT_FALSE(mid->HasValidMatrixCache());
    EXPECT_FALSE(leaf->HasValidMatrixCache());
    EXPECT_TRUE(leaf->GetHasChanged());
    // The recomputed matrix follows the move.
    EXPECT_TRUE(VecNear(leaf->GetPosition(), leaf->GetLocalToWorldMatrix().GetPosition()));

    // A change below leaves the ancestors' caches alone.
    leaf->SetLocalPosition(Vector3f(1, 1, 1));
    // Mid's cache is valid because the matrix query after root's move filled root, mid and leaf
    // again. Without that query it would still be empty from the move.
    EXPECT_TRUE(mid->HasValidMatrixCache());
    EXPECT_FALSE(leaf->HasValidMatrixCache());

    // The silent setter touches neither the cache nor the changed flag.
    leaf->GetLocalToWorldMatrix();
    leaf->SetHasChanged(false);
    leaf->SetPositionAndRotationSilent(Vector3f(3, 3, 3), kTurnX);
    EXPECT_TRUE(leaf->HasValidMatrixCache());
    EXPECT_FALSE(leaf->GetHasChanged());
    // GetPosition gives the new value although the cached matrix was built before the silent
    // setter ran. The position is therefore worked out from the local values, while the cache
    // keeps the old pose until something clears it.
    EXPECT_TRUE(VecNear(Vector3f(3, 3, 3), leaf->GetPosition(), 1e-3f));
}

// A root that only moved rewrites the translation of its cached matrix. Whatever changed its
// rotation or scale since the matrix was built (a notified setter, the silent setters, a state
// copy, a parent it had), the matrix after a move is bit for bit the local matrix of its
// current values, and the type is the one of its scale.
TEST_F(TransformTest, MovedRootRebuildsTheMatrixOfItsCurrentLocalValues)
{
    Transform& other = Make("other");
    other.SetLocalTRS(Vector3f(4, 5, 6), kTurnX, Vector3f(0.5f, 2, 1));
    // Deliberately not of unit length: 0.01 + 0.49 + 0.04 + 0.81 = 1.35. The matrix has to be
    // built from the stored values as they are, with no hidden normalisation on one of the two
    // paths.
    const Quaternionf unnormalised(0.1f, 0.7f, -0.2f, 0.9f);
    const Vector3f stretch(3, 1, 1);
    // Each entry changes the transform after its matrix was cached with kTurnY and scale 2. The
    // first changes nothing and covers the plain case, in which rewriting the translation is
    // enough.
    const std::pair<const char*, std::function<void(Transform&)>> cases[] = {
        {"position only", [](Transform&) {}},
        {"notified rotation", [](Transform& t) { t.SetLocalRotation(kTurnX); }},
        {"scale back to none", [](Transform& t) { t.SetLocalScale(Vector3f(1, 1, 1)); }},
        {"negative scale", [](Transform& t) { t.SetLocalScale(Vector3f(-2, -2, -2)); }},
        {"silent pose", [](Transform& t) { t.SetPositionAndRotationSilent(Vector3f(7, 7, 7), kTurnX); }},
        {"values written without notification",
         [&](Transform& t) { t.SetLocalTRSWithoutNotification(nullptr, &unnormalised, &stretch); }},
        {"state copied through memory",
         [&](Transform& t) { Read(t, Write(other, kStateCopyThroughMemory), kStateCopyThroughMemory); }},
        {"read back with its references (a parent still to be resolved)",
         [&](Transform& t) { Read(t, Write(t, 0), 0); }},
        {"detached from a parent",
         [&](Transform& t) {
             t.SetParent(&other, 0);
             t.GetLocalToWorldMatrix();
             t.SetParent(nullptr, 0);
         }},
    };
    for (const auto& c : cases)
    {
        Transform& t = Make(c.first);
        t.SetLocalTRS(Vector3f(1, 2, 3), kTurnY, Vector3f(2, 2, 2));
        // Fills the cache before the change is applied, so that there is an older rotation and
        // scale that could wrongly survive the move.
        t.GetLocalToWorldMatrix();
        c.second(t);
        t.GetLocalToWorldMatrix();
        // In the silent case the query before this still finds the old matrix valid. Changing just
        // its translation would keep kTurnY in it, so the move must notice that the rotation is
        // different and rebuild the matrix. For a root the world position is also the local one.
        t.SetPosition(Vector3f(-3, 0.5f, 9));
        Matrix4x4f moved;
        const TransformType type = t.GetLocalToWorldMatrix(moved);

        Matrix4x4f expected;
        // A transform without scale is built by a different function than a scaled one. The
        // results are compared bit for bit, so the expected matrix has to take the same route:
        // multiplying by a scale close to 1 could alter the last bits.
        if (t.GetScaleKind() == kNoScaleTransform)
            expected.SetTranslationRotation(t.GetLocalPosition(), t.GetLocalRotation());
        else
            expected.SetTRS(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
        // memcmp is stricter than comparing floats: it tells -0 from 0 and allows no rounding
        // difference at all.
        EXPECT_EQ(0, std::memcmp(expected.GetPtr(), moved.GetPtr(), sizeof(Matrix4x4f))) << c.first;
        EXPECT_EQ(t.GetScaleKind(), int(type)) << c.first;
        // Moving again keeps agreeing, and the copy handed out is the cached one.
        t.SetLocalPosition(Vector3f(0, -1, 0));
        // Just the translation of the expected matrix is replaced, so a match also proves that the
        // second move left the rotation and scale part alone.
        expected.SetPosition(Vector3f(0, -1, 0));
        EXPECT_EQ(0, std::memcmp(expected.GetPtr(), t.GetLocalToWorldMatrix().GetPtr(), sizeof(Matrix4x4f))) << c.first;
    }
}

// A query on level 39 stores matrices for levels 39 down to 8, which is 32 transforms. The chain
// above that is folded into the matrix of level 8, and levels 0 to 7 keep no result of their own.
TEST_F(TransformTest, DeepChainStartsFromAnAncestorComputedUpward)
{
    std::vector<Transform*> chain;
    Matrix4x4f expected = Identity();
    Matrix4x4f expectedLevel8;
    for (int level = 0; level < 40; ++level)
    {
        Transform& t = Make("n", level > 0 ? chain.back() : nullptr);
        // Non-uniform scale appears at levels 3, 10, 17, 24, 31 and 38, so it occurs both in the
        // part multiplied upwards and in the part with stored matrices.
        t.SetLocalTRS(Vector3f(0.1f, float(level % 3) * 0.05f, 0.2f),
                      AxisAngleToQuaternion(Vector3f(0, 0, 1), 0.01f * level),
                      level % 7 == 3 ? Vector3f(1.01f, 0.99f, 1.0f) : Vector3f::one);
        Matrix4x4f local;
        local.SetTRS(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
        // Parent times local, in that order. The output is also the left operand, so after each
        // pass expected holds the world matrix of the current level.
        MultiplyMatrices4x4(expected, local, expected);
        if (level == 8)
            expectedLevel8 = expected;
        chain.push_back(&t);
    }
    // Starts from an empty cache along the chain, so the valid flags checked below come from the
    // single query on the last transform.
    chain[0]->ClearMatrixCacheRecursive();

    EXPECT_TRUE(MatNear(expected, chain[39]->GetLocalToWorldMatrix(), 1e-3f));
    for (int level = 0; level < 40; ++level)
        EXPECT_EQ(level >= 8, chain[level]->HasValidMatrixCache()) << level;
    // Level 8 holds the product computed upwards; reading it computes nothing more.
    EXPECT_TRUE(MatNear(expectedLevel8, chain[8]->GetLocalToWorldMatrix(), 1e-3f));
    // Still empty after level 8 was read, which shows that its stored matrix was used. Walking up
    // again from there would have filled the cache of its ancestors.
    EXPECT_FALSE(chain[7]->HasValidMatrixCache());
}

// ---- Change notification ---------------------------------------------------------------------

TEST_F(TransformTest, ChangesReachTheSubtreeWithThePositionBit)
{
    Transform& parent = Make("parent", nullptr, true);
    Transform& child = Make("child", &parent, true);
    Transform& grandchild = Make("grandchild", &child, true);

    parent.SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_EQ(std::vector<int>({ 1 }), Masks(parent));
    EXPECT_EQ(std::vector<int>({ 1 }), Masks(child));
    EXPECT_EQ(std::vector<int>({ 1 }), Masks(grandchild));

    ClearMasks();
    parent.SetLocalRotation(kTurnY);
    EXPECT_EQ(std::vector<int>({ 2 }), Masks(parent));
    // A parent's rotation swings its descendants around it, so they receive the rotation bit 2
    // plus the position bit 1, which is 3. The parent itself did not move and gets 2.
    EXPECT_EQ(std::vector<int>({ 3 }), Masks(child));
    EXPECT_EQ(std::vector<int>({ 3 }), Masks(grandchild));

    ClearMasks();
    child.SetLocalScale(Vector3f(2, 1, 1));
    EXPECT_TRUE(Masks(parent).empty());
    // A scale change sends 0xB to the scaled transform itself, that is 8 + 2 + 1, so listeners
    // hear of position and rotation as well. The position bit is already in it, and the grandchild
    // receives the same value.
    EXPECT_EQ(std::vector<int>({ 0xB }), Masks(child));
    EXPECT_EQ(std::vector<int>({ 0xB }), Masks(grandchild));

    ClearMasks();
    child.Reset();
    // Reset sends one message with 0x2B, which is the 0xB of a scale change plus 0x20, the bit
    // that reparenting also sends.
    EXPECT_EQ(std::vector<int>({ 0x2B }), Masks(child));
    EXPECT_EQ(std::vector<int>({ 0x2B }), Masks(grandchild));

    // The silent setter sends nothing.
    ClearMasks();
    parent.SetPositionAndRotationSilent(Vector3f(9, 9, 9), kTurnX);
    EXPECT_TRUE(Masks(parent).empty());
    EXPECT_TRUE(Masks(child).empty());
}

TEST_F(TransformTest, ReparentingKeepingTheWorldPoseReportsEachStep)
{
    Transform& oldParent = Make("old", nullptr, true);
    Transform& newParent = Make("new", nullptr, true);
    Transform& t = Make("t", &oldParent, true);
    Transform& child = Make("child", &t, true);
    newParent.SetLocalTRS(Vector3f(1, 1, 1), kTurnX, Vector3f(2, 2, 2));
    ClearMasks();

    ASSERT_TRUE(t.SetParent(&newParent, kWorldPositionStays));
    // Keeping the world pose means setting rotation (2), position (1) and scale (0xB) one after
    // the other under the new parent, followed by the parent change itself (0x20). A listener
    // therefore sees intermediate poses in the first three messages.
    EXPECT_EQ(std::vector<int>({ 2, 1, 0xB, 0x20 }), Masks(t));
    // The same four steps with the position bit added for a descendant: 2 becomes 3, 1 and 0xB
    // already contain it, and 0x20 becomes 0x21.
    EXPECT_EQ(std::vector<int>({ 3, 1, 0xB, 0x21 }), Masks(child));
    EXPECT_TRUE(Masks(oldParent).empty());
    EXPECT_TRUE(Masks(newParent).empty());

    ClearMasks();
    ASSERT_TRUE(t.SetParent(&oldParent, 0));
    // With option 0 no local value is rewritten, so a single message covers the whole change: 0xB
    // + 0x20 = 0x2B.
    EXPECT_EQ(std::vector<int>({ 0x2B }), Masks(t));
    EXPECT_EQ(std::vector<int>({ 0x2B }), Masks(child));
}

TEST_F(TransformTest, GameObjectsWithoutAHandlerGetNoMessageButLoseTheirCache)
{
    Transform& parent = Make("parent", nullptr, true);
    Transform& quiet = Make("quiet", &parent);
    Transform& listener = Make("listener", &quiet, true);
    // The supported messages depend on the attached components. A transform alone adds nothing,
    // while the probe's handler sets the bit for the transform notification.
    EXPECT_EQ(0u, quiet.GetGameObject().GetSupportedMessages());
    EXPECT_EQ(UInt32(kTransformChangedNotification), parent.GetGameObject().GetSupportedMessages());

    listener.GetLocalToWorldMatrix();
    parent.SetLocalPosition(Vector3f(0, 0, 5));
    EXPECT_FALSE(quiet.HasValidMatrixCache());
    // The listener sits below an object that supports no messages. The walk must pass through such
    // objects and not stop at them, or this list would be empty.
    EXPECT_EQ(std::vector<int>({ 1 }), Masks(listener));

    // Removing the only handler stops the messages of its transform.
    GameObject& go = listener.GetGameObject();
    TransformProbe* probe = Probe(listener);
    go.RemoveComponentAtIndex(go.GetComponentIndex(probe));
    // The probe still holds the mask from the previous move, and ClearMasks can no longer find it
    // because it is detached from its game object.
    probe->masks.clear();
    parent.SetLocalPosition(Vector3f(0, 0, 6));
    EXPECT_TRUE(probe->masks.empty());
    // Removing a component does not destroy it, and TearDown knows nothing of this one, so the
    // test frees it here.
    Object::DestroyObject(probe);
}

TEST_F(TransformTest, BroadcastReachesEveryGameObjectInChildOrder)
{
    Transform& root = Make("root", nullptr, true);
    Transform& a = Make("a", &root, true);
    Transform& a1 = Make("a1", &a, true);
    Transform& b = Make("b", &root, true);
    MessageData data;
    // An arbitrary payload that no transform change in these tests produces, so finding it shows
    // that the broadcast passed the data through unchanged. The transforms' own state plays no
    // part.
    data.SetInt(77);
    root.BroadcastEngineMessage(kOnTransformChanged, data);
    for (Transform* t : { &root, &a, &a1, &b })
        EXPECT_EQ(std::vector<int>({ 77 }), Masks(*t)) << t->GetName();
}

// ---- Reparenting ---------------------------------------------------------------------------------

TEST_F(TransformTest, DetachingFromAScaledParentKeepsTheWorldPose)
{
    Transform& parent = Make("parent");
    Transform& child = Make("child", &parent);
    parent.SetLocalTRS(Vector3f(3, 0, -1), kTurnY, Vector3f(2, 2, 2));
    child.SetLocalTRS(Vector3f(1, 2, 3), kTurnX, Vector3f::one);
    const Vector3f worldPosition = child.GetPosition();
    const Quaternionf worldRotation = child.GetRotation();

    ASSERT_TRUE(child.SetParent(nullptr, kWorldPositionStays));
    EXPECT_EQ(nullptr, child.GetParent());
    EXPECT_EQ(0, parent.GetChildrenCount());
    EXPECT_TRUE(VecNear(worldPosition, child.GetPosition()));
    EXPECT_TRUE(SameRotation(worldRotation, child.GetRotation()));
    // The lost parent scale goes into the child: 1 * 2 on each axis. The kind must follow and
    // becomes 1, uniform.
    EXPECT_TRUE(VecNear(Vector3f(2, 2, 2), child.GetLocalScale()));
    EXPECT_EQ(1, child.GetScaleKind());

    // Without the option the local values stay and the world pose jumps.
    ASSERT_TRUE(child.SetParent(&parent, 0));
    // While the child was a root its local position was its world position. Option 0 carries that
    // number over as a local value, which the parent's pose then moves and scales to somewhere
    // else.
    EXPECT_TRUE(VecNear(worldPosition, child.GetLocalPosition()));
    EXPECT_FALSE(VecNear(worldPosition, child.GetPosition()));
}

TEST_F(TransformTest, SetParentRefusesCyclesAndAppendsAgain)
{
    Transform& root = Make("root");
    Transform& a = Make("a", &root);
    Transform& b = Make("b", &root);
    Transform& grandchild = Make("g", &a);

    // The target lies below root, so accepting it would cut the branch loose as a closed ring, and
    // walks up to the root such as GetRoot would never end. Setting a transform as its own parent
    // is the shortest form of the same cycle.
    EXPECT_FALSE(root.SetParent(&grandchild));
    EXPECT_FALSE(root.SetParent(&root));
    EXPECT_EQ(nullptr, root.GetParent());
    EXPECT_EQ(2, root.GetChildrenCount());

    // Naming the current parent again is accepted and moves the child to the end of the list, so
    // the order a, b becomes b, a. Code that depends on child order can't treat this call as doing
    // nothing.
    ASSERT_TRUE(a.SetParent(&root));
    EXPECT_EQ(&b, &root.GetChild(0));
    EXPECT_EQ(&a, &root.GetChild(1));

    EXPECT_EQ(&root, &grandchild.GetRoot());
    EXPECT_EQ(2, grandchild.GetDepth());
    EXPECT_TRUE(grandchild.IsChildOf(root));
    // A transform counts as a child of itself here, so callers that want strict descendants have
    // to exclude that case.
    EXPECT_TRUE(grandchild.IsChildOf(grandchild));
    EXPECT_FALSE(b.IsChildOf(a));
    // FindChild looks at direct children alone. The grandchild is below root but not in its own
    // list, so the result is end().
    EXPECT_EQ(root.end(), root.FindChild(&grandchild));
}

TEST_F(TransformTest, SetParentRefusesDuringActivationAndDestruction)
{
    Transform& parent = Make("parent", nullptr, true);
    Transform& child = Make("child", &parent);
    ReportCapture reports;

    Probe(parent)->reparentWhileDeactivating = &child;
    // Deactivation calls the probe's Deactivate, which tries to detach the child in the middle of
    // it. Allowing that would change the child list while the hierarchy is being processed.
    parent.GetGameObject().Deactivate();
    EXPECT_FALSE(Probe(parent)->reparentResult);
    EXPECT_EQ(&parent, child.GetParent());
    const ReportList expected = { { "Cannot change GameObject hierarchy while activating or deactivating the parent.", child.GetInstanceID() } };
    EXPECT_EQ(expected, MessagesWithIDs(reports));
    // TearDown destroys the child before this parent. Without clearing the pointer, a deactivation
    // during the parent's destruction would call SetParent on a freed object.
    Probe(parent)->reparentWhileDeactivating = nullptr;

    // Objects whose destruction has begun are refused silently.
    Transform& other = Make("other", nullptr, true);
    // Both start as true, so false below means that the calls ran and were refused, not that the
    // hook was never reached.
    bool intoDoomed = true, doomedMoves = true;
    // Tries both directions: a living child moving under a dying parent, and the dying object
    // moving under a living one. The captured locals are still alive because the hook runs within
    // the DestroyGameObject call below.
    Probe(other)->onOwnerDestroying = [&]() {
        intoDoomed = child.SetParent(&other);
        doomedMoves = other.SetParent(&parent);
    };
    DestroyGameObject(other.GetGameObject());
    EXPECT_FALSE(intoDoomed);
    EXPECT_FALSE(doomedMoves);
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(expected, MessagesWithIDs(reports));
}

TEST_F(TransformTest, ReparentingUpdatesActivity)
{
    Transform& inactive = Make("inactive");
    Transform& active = Make("active");
    Transform& t = Make("t", &inactive);
    // Deactivating the parent makes t inactive although t itself was never switched off. Its
    // activity has to be worked out again from the new parent when it moves.
    inactive.GetGameObject().Deactivate();
    EXPECT_FALSE(t.GetGameObject().IsActive());
    ASSERT_TRUE(t.SetParent(&active));
    EXPECT_TRUE(t.GetGameObject().IsActive());
}

TEST_F(TransformTest, RemoveFromParentKeepsTheOrderOfTheOthers)
{
    Transform& root = Make("root");
    Transform& a = Make("a", &root);
    Transform& b = Make("b", &root);
    Transform& c = Make("c", &root);
    // Takes b out of root's list without touching b's own parent pointer. The two sides of the
    // link disagree afterwards, so this is no replacement for SetParent(nullptr).
    b.RemoveFromParent();
    ASSERT_EQ(2, root.GetChildrenCount());
    EXPECT_EQ(&a, &root.GetChild(0));
    EXPECT_EQ(&c, &root.GetChild(1));
    EXPECT_EQ(&root, b.GetParent());   // the destruction code clears the link itself
    c.RemoveFromParent();
    ASSERT_EQ(1, root.GetChildrenCount());
    EXPECT_EQ(&a, &root.GetChild(0));
}

// ---- Path lookup ---------------------------------------------------------------------------------

TEST_F(TransformTest, FindChildByPathTriesEveryMatchingSibling)
{
    Transform& root = Make("root");
    // Two siblings share a name and just the second has a child B. A search that settled on the
    // first match would fail for "A/B"; it has to go back and try the next sibling.
    Transform& firstA = Make("A", &root);
    Transform& secondA = Make("A", &root);
    Transform& b = Make("B", &secondA);
    Make("", &firstA);

    EXPECT_EQ(&b, root.FindChildByPath("A/B"));
    EXPECT_EQ(&firstA, root.FindChildByPath("A"));
    EXPECT_EQ(nullptr, root.FindChildByPath("a/B"));        // case-sensitive
    EXPECT_EQ(nullptr, root.FindChildByPath("AB"));
    EXPECT_EQ(&root, b.FindChildByPath("../.."));
    EXPECT_EQ(&firstA, b.FindChildByPath("../../A"));
    EXPECT_EQ(&secondA, b.FindChildByPath(".."));
    // The root has no parent, so ".." ends the search with null at once, whatever segments follow.
    EXPECT_EQ(nullptr, root.FindChildByPath("../X"));
    EXPECT_EQ(nullptr, root.FindChildByPath(".."));
    EXPECT_EQ(&firstA.GetChild(0), root.FindChildByPath("A/"));   // an empty segment matches the empty name
    EXPECT_EQ(nullptr, root.FindChildByPath("./A"));               // "." is an ordinary name
}

// A path of 2000 segments is still resolved and one of 2001 gives null. The limit counts segments
// walked, not characters: the longest path that works here is 3999 characters long.
TEST_F(TransformTest, FindChildByPathGivesUpBelowTwoThousandLevels)
{
    Transform* t = &Make("top");
    Transform& top = *t;
    std::string path;
    for (int level = 1; level <= 2001; ++level)
    {
        t = &Make("n", t);
        // The first segment has no slash in front, since a leading slash would add an empty
        // segment that matches no child here.
        path += level == 1 ? "n" : "/n";
        if (level == 2000)
        {
            EXPECT_EQ(t, top.FindChildByPath(path.c_str()));
        }
    }
    EXPECT_EQ(nullptr, top.FindChildByPath(path.c_str()));
    // The counter is back at zero afterwards.
    EXPECT_EQ(&top.GetChild(0), top.FindChildByPath("n"));
}

TEST_F(TransformTest, FindActiveGameObjectByPathSearchesRootsOrAnyObject)
{
    Transform& holder = Make("Holder");
    Transform& nestedRoot = Make("Root", &holder);
    Transform& nestedChild = Make("Child", &nestedRoot);
    // A leading slash ties the first segment to objects without a parent. This "Root" lies below
    // Holder, so it is found just by the form without the slash, which may start at any active
    // object.
    EXPECT_EQ(nullptr, FindActiveGameObjectByPath("/Root"));
    EXPECT_EQ(&nestedChild, FindActiveGameObjectByPath("Root/Child"));

    Transform& realRoot = Make("Root");
    EXPECT_EQ(&realRoot, FindActiveGameObjectByPath("/Root"));
    EXPECT_EQ(&nestedChild, FindActiveGameObjectByPath("/Holder/Root/Child"));
    EXPECT_EQ(nullptr, FindActiveGameObjectByPath("/"));
    EXPECT_EQ(nullptr, FindActiveGameObjectByPath(""));
    // A trailing slash is tolerated here and gives the holder itself, unlike FindChildByPath,
    // where the empty last segment looks for a child with an empty name.
    EXPECT_EQ(&holder, FindActiveGameObjectByPath("Holder/"));

    // A name must be a whole segment: "Hold" with a child "up" is not "/Holdup".
    Transform& hold = Make("Hold");
    Make("up", &hold);
    EXPECT_EQ(nullptr, FindActiveGameObjectByPath("/Holdup"));
    EXPECT_EQ(&hold.GetChild(0), FindActiveGameObjectByPath("/Hold/up"));

    // Inactive objects are not found.
    nestedChild.GetGameObject().Deactivate();
    // The ancestors are still active, so it is the state of the final object that makes the lookup
    // fail.
    EXPECT_EQ(nullptr, FindActiveGameObjectByPath("/Holder/Root/Child"));
}

// ---- Serialization and loading -------------------------------------------------------------------

namespace
{
// Turns the tree into one line per node, parents before children: two spaces per level, then name,
// type and byte size. Plain strings make a mismatch easy to read in the test output.
void Flatten(const TypeTree& node, int depth, std::vector<std::string>& out)
{
    out.push_back(std::string(size_t(depth) * 2, ' ') + node.m_Name + " " + node.m_Type + " " + std::to_string(node.m_ByteSize));
    for (const TypeTree& child : node.m_Children)
        Flatten(child, depth + 1, out);
}
}

TEST_F(TransformTest, TypeTreeFollowsTheFieldOrder)
{
    Transform& t = Make("t");
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &t, int(sizeof(Transform)));
    t.TransferTypeTree(transfer);

    std::vector<std::string> flat;
    Flatten(tree, 0, flat);
    // The order of the nodes is the order of the bytes in the stream, so moving a field changes
    // the format. A size of -1 marks nodes whose length is not fixed: the child list and
    // everything that contains it.
    const std::vector<std::string> expected = {
        "Base Transform -1",
        "  m_GameObject PPtr<GameObject> 8",
        "    m_FileID SInt32 4",
        "    m_PathID SInt32 4",
        "  m_LocalRotation Quaternionf 16",
        "    x float 4", "    y float 4", "    z float 4", "    w float 4",
        "  m_LocalPosition Vector3f 12",
        "    x float 4", "    y float 4", "    z float 4",
        "  m_LocalScale Vector3f 12",
        "    x float 4", "    y float 4", "    z float 4",
        "  m_Children vector -1",
        "    Array Array -1",
        "      size SInt32 4",
        "      data PPtr<Transform> 8",
        "        m_FileID SInt32 4",
        "        m_PathID SInt32 4",
        "  m_Father PPtr<Transform> 8",
        "    m_FileID SInt32 4",
        "    m_PathID SInt32 4",
    };
    EXPECT_EQ(expected, flat);

    const TypeTree* rotation = FindTypeTreeNodeByPath(tree, "m_LocalRotation");
    const TypeTree* scale = FindTypeTreeNodeByPath(tree, "m_LocalScale");
    const TypeTree* children = FindTypeTreeNodeByPath(tree, "m_Children");
    const TypeTree* father = FindTypeTreeNodeByPath(tree, "m_Father");
    ASSERT_TRUE(rotation && scale && children && father);
    EXPECT_EQ(0x200800, rotation->m_MetaFlag);
    EXPECT_EQ(0x200800, scale->m_MetaFlag);
    // Children and father differ in the bit 0x40. The same two values reach the ID functor in the
    // remap test, so flags changed here have to be changed there too.
    EXPECT_EQ(0x10041, children->m_MetaFlag);
    EXPECT_EQ(0x10001, father->m_MetaFlag);

    // The state copy leaves the hierarchy out.
    TypeTree copyTree;
    TypeTreeTransfer copy(copyTree, kStateCopyThroughMemory, &t, int(sizeof(Transform)));
    t.TransferTypeTree(copy);
    EXPECT_EQ(nullptr, FindTypeTreeNodeByPath(copyTree, "m_Children"));
    EXPECT_EQ(nullptr, FindTypeTreeNodeByPath(copyTree, "m_Father"));
    EXPECT_NE(nullptr, FindTypeTreeNodeByPath(copyTree, "m_LocalScale"));
}

TEST_F(TransformTest, BinaryWriteThenReadIsByteIdentical)
{
    Transform& parent = Make("parent");
    Transform& t = Make("t", &parent);
    Transform& c0 = Make("c0", &t);
    Transform& c1 = Make("c1", &t);
    t.SetLocalTRS(Vector3f(1.5f, -2, 3), kTurnY, Vector3f(-1, 2, 2));

    const dynamic_array<UInt8> bytes = Write(t);
    // m_GameObject (8), rotation (16), position and scale (24), two children (4 + 16), father (8).
    EXPECT_EQ(76u, bytes.size());

    Transform& loaded = MakeLoose();
    Read(loaded, bytes);
    EXPECT_EQ(t.GetLocalPosition(), loaded.GetLocalPosition());
    EXPECT_EQ(t.GetLocalRotation(), loaded.GetLocalRotation());
    EXPECT_EQ(t.GetLocalScale(), loaded.GetLocalScale());
    // The scale (-1, 2, 2) has one negative axis and so is kind 6. The kind is not a field of the
    // stream, which is why reading has to derive it from the scale.
    EXPECT_EQ(6, loaded.GetScaleKind());   // recomputed by the read
    ASSERT_EQ(2, loaded.GetChildrenCount());
    // Read references are instance IDs that resolve on first access.
    EXPECT_EQ(&c0, &loaded.GetChild(0));
    EXPECT_EQ(&c1, &loaded.GetChild(1));
    EXPECT_EQ(&parent, loaded.GetParent());

    // Writing the loaded copy again shows that the references keep their identity after being
    // resolved, and that nothing was reordered or dropped.
    const dynamic_array<UInt8> again = Write(loaded);
    EXPECT_EQ(std::vector<UInt8>(bytes.begin(), bytes.end()), std::vector<UInt8>(again.begin(), again.end()));

    // Copying state through memory carries the values but never the hierarchy.
    Transform& target = Make("target");
    const dynamic_array<UInt8> state = Write(t, kStateCopyThroughMemory);
    // Rotation 16, position 12 and scale 12 make 40 bytes. The owner reference is left out along
    // with children and parent, so the target stays attached to its own game object.
    EXPECT_EQ(40u, state.size());
    Read(target, state, kStateCopyThroughMemory);
    EXPECT_EQ(t.GetLocalPosition(), target.GetLocalPosition());
    EXPECT_EQ(nullptr, target.GetParent());
    EXPECT_EQ(0, target.GetChildrenCount());
}

namespace
{
// Returns the ID it was given, so the remap leaves the hierarchy as it was and the test sees just
// which references were visited, in which order and with which flags.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 oldInstanceID, int metaFlags) override
    {
        seen.push_back(std::make_pair(oldInstanceID, metaFlags));
        return oldInstanceID;
    }
    std::vector<std::pair<int, int>> seen;
};
}

TEST_F(TransformTest, RemapVisitsChildrenAndParentWithTheirFlags)
{
    Transform& parent = Make("parent");
    Transform& t = Make("t", &parent);
    Transform& child = Make("child", &t);
    RecordingFunctor functor;
    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(&functor);
    t.TransferRemapPPtrs(transfer);
    // Visited in field order: owner, children, parent. The owner carries the same flags as the
    // children, while the parent lacks the bit 0x40.
    const std::vector<std::pair<int, int>> expected = {
        { t.GetGameObject().GetInstanceID(), 0x10041 },
        { child.GetInstanceID(), 0x10041 },
        { parent.GetInstanceID(), 0x10001 },
    };
    EXPECT_EQ(expected, functor.seen);
}

TEST_F(TransformTest, CheckConsistencyRepairsALoadedHierarchy)
{
    Transform& parent = Make("parent");
    Transform& t = Make("t", &parent);
    Transform& child = Make("child", &t);
    Transform& doomed = Make("doomed", &t);
    // Taken while both children still exist, so the stream names child and doomed. Destroying
    // doomed later leaves an ID in it that no longer leads to an object.
    const dynamic_array<UInt8> tBytes = Write(t);

    // A transform claiming t's children, one of which no longer exists.
    // Without an owner of its own (the first 8 bytes), so that only the transform's repair runs.
    dynamic_array<UInt8> bytes = tBytes;
    // File ID and path ID take 4 bytes each at the start of the stream; with both zero the
    // reference is null.
    for (int i = 0; i < 8; ++i)
        bytes[i] = 0;
    ReportCapture reports;
    Transform& impostor = MakeLoose();
    Read(impostor, bytes);
    // The engine's destruction takes it out of t's list.
    DestroyGameObject(doomed.GetGameObject());

    // Both entries are dropped for different reasons. The existing child names t as its parent, so
    // it is not taken over. The destroyed one can't be resolved, so its report carries the
    // impostor's ID, there being no child object to name.
    impostor.CheckConsistency();
    EXPECT_EQ(0, impostor.GetChildrenCount());
    const ReportList expected = {
        { "CheckConsistency: Transform child has another parent", child.GetInstanceID() },
        { "CheckConsistency: Transform child can't be loaded", impostor.GetInstanceID() },
    };
    EXPECT_EQ(expected, MessagesWithIDs(reports));

    // Its parent did not list it and now does; t keeps its own child.
    ASSERT_EQ(2, parent.GetChildrenCount());
    // The parent reference read from the stream is kept, and the repair goes the other way: the
    // impostor is appended behind t in the parent's child list.
    EXPECT_EQ(&impostor, &parent.GetChild(1));
    ASSERT_EQ(1, t.GetChildrenCount());
    EXPECT_EQ(&child, &t.GetChild(0));

    // The loose transform is freed on its own at tear-down: its new parent must not keep it.
    impostor.SetParent(nullptr, 0);
    EXPECT_EQ(1, parent.GetChildrenCount());
}

TEST_F(TransformTest, CheckConsistencyZeroesNonFiniteValues)
{
    Transform& t = MakeLoose();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    t.SetLocalPosition(Vector3f(nan, 1, inf));
    // Uses the safe setter for a quaternion without a single usable component. By the end of the
    // check the rotation must be the identity, as an all-zero quaternion would describe no
    // rotation.
    t.SetRotationSafe(Quaternionf(nan, nan, nan, nan));
    t.SetLocalScale(Vector3f(2, -inf, 2));
    t.CheckConsistency();
    // The repair works per component: NaN and infinity become 0 while the finite 1 stays.
    EXPECT_EQ(Vector3f(0, 1, 0), t.GetLocalPosition());
    EXPECT_EQ(Quaternionf::identity(), t.GetLocalRotation());
    EXPECT_EQ(Vector3f(2, 0, 2), t.GetLocalScale());
    // Derived from the repaired scale (2, 0, 2), whose axes differ, so it is non-uniform. The
    // infinite value that was stored before must not influence it.
    EXPECT_EQ(2, t.GetScaleKind());
}

TEST_F(TransformTest, ResetAndAwakeAfterLoad)
{
    Transform& t = Make("t", nullptr, true);
    t.SetLocalTRS(Vector3f(1, 2, 3), kTurnX, Vector3f(3, 3, 3));
    ClearMasks();
    t.Reset();
    EXPECT_EQ(Vector3f::zero, t.GetLocalPosition());
    EXPECT_EQ(Quaternionf::identity(), t.GetLocalRotation());
    EXPECT_EQ(Vector3f::one, t.GetLocalScale());
    EXPECT_EQ(0, t.GetScaleKind());
    // Sent although the transform has no parent before or after, so the 0x20 bit alone does not
    // prove that the parent changed.
    EXPECT_EQ(std::vector<int>({ 0x2B }), Masks(t));

    // Bit 0 of the mode (the persistent manager's load) skips the notification.
    ClearMasks();
    t.GetLocalToWorldMatrix();
    t.AwakeAfterLoad(AwakeFromLoadMode(1));
    // The cache is dropped even when no message is sent. Loading may have replaced the local
    // values, and a matrix built before that would no longer fit them.
    EXPECT_FALSE(t.HasValidMatrixCache());
    EXPECT_TRUE(Masks(t).empty());
    t.AwakeAfterLoad(kDefaultAwakeFromLoad);
    // Awaking reports position, rotation and scale as changed, 0xB, without the 0x20 that Reset
    // adds.
    EXPECT_EQ(std::vector<int>({ 0xB }), Masks(t));
}
