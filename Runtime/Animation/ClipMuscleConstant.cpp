/*
 * Writes, reads and describes the muscle data of a clip through a single set of walk templates.
 * WalkMuscleConstant names the fields in file order, and the visitor passed in turns each call
 * into bytes out, bytes in or a type-tree node, so the three forms cannot drift apart. Changing a
 * walk therefore changes the file layout for writing, reading and describing at once. Arrays and
 * records behind an OffsetPtr come from the caller's allocator and are not freed here. The reader
 * keeps the first failure it meets, and from then on its visitor calls do nothing while the walk
 * runs out.
 */
#include "Runtime/Animation/ClipMuscleConstant.h"

#include <new>
#include <utility>
#include <vector>
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace motivo
{
namespace
{
    // Returns count value-initialised elements, or null when the allocator has no memory. The
    // elements are built by placement new and never destroyed here, so the memory belongs to the
    // allocator. The size is not checked for overflow; the reader bounds count by the bytes left
    // before it calls this.
    template<class T>
    T* AllocateFileArray(memory::Allocator& allocator, UInt32 count, size_t alignment)
    {
        allocator.NoteAllocation(sizeof(T) * count, count, alignment, "unknow", __FILE__, __LINE__);
        void* memory = allocator.Allocate(sizeof(T) * count, alignment);
        if (memory == nullptr)
            return nullptr;
        T* items = static_cast<T*>(memory);
        for (UInt32 i = 0; i < count; ++i)
            new (items + i) T();
        return items;
    }

    // A record is an array of one, so it too starts value-initialised and is null when the
    // allocation fails.
    template<class T>
    T* CreateFileRecord(memory::Allocator& allocator)
    {
        return AllocateFileArray<T>(allocator, 1, 4);
    }

    // Default element of a new array: ValueConstant starts as (0, 0, 6, 0).
    template<class T> void InitElement(T& element) { element = T(); }
    // Overload resolution prefers this plain function to the template for a ValueConstant, so
    // generic callers get the special default through the same call.
    void InitElement(ValueConstant& element) { element.m_ID = 0; element.m_TypeID = 0; element.m_Type = 6; element.m_Index = 0; }

    // Default records that live as long as one walk.
    class ScratchRecords
    {
    public:
        ScratchRecords() = default;
        // The destructor deletes every record, so a copy would delete them twice.
        ScratchRecords(const ScratchRecords&) = delete;
        ~ScratchRecords()
        {
            for (auto& entry : m_Records)
                entry.second(entry.first);
        }
        // The record is value-initialised and stays at its address until this object dies: the
        // vector holds pointers, so its growth moves no record. The lambda captures nothing and so
        // converts to a plain function pointer that still knows the type to delete.
        template<class T> T* Make()
        {
            T* record = new T();
            m_Records.emplace_back(record, [](void* p) { delete static_cast<T*>(p); });
            return record;
        }
    private:
        std::vector<std::pair<void*, void (*)(void*)>> m_Records;
    };

    // One walk over the fields in file order. The visitor decides what a field is: bytes to
    // write, bytes to read or a type-tree node.
    template<class Visitor>
    void WalkFloat4(Visitor& v, float4& value, const char* name)
    {
        v.Begin(name, "float4");
        v.Leaf(value.x, "x", "float");
        v.Leaf(value.y, "y", "float");
        v.Leaf(value.z, "z", "float");
        v.Leaf(value.w, "w", "float");
        v.End();
    }

    // Three float4 values of four floats each, so an xform takes 48 bytes in the file.
    template<class Visitor>
    void WalkXForm(Visitor& v, xform& value, const char* name)
    {
        v.Begin(name, "xform");
        WalkFloat4(v, value.t, "t");
        WalkFloat4(v, value.q, "q");
        WalkFloat4(v, value.s, "s");
        v.End();
    }

    // A goal takes 56 bytes in the file: 48 for the xform and 4 for each of the two weights.
    // MuscleReader::StaticGoals checks its count with that number, so a leaf added here must be
    // added there.
    template<class Visitor>
    void WalkGoal(Visitor& v, HumanGoal& goal, const char* name)
    {
        v.Begin(name, "HumanGoal");
        WalkXForm(v, goal.m_X, "m_X");
        v.Leaf(goal.m_WeightT, "m_WeightT", "float");
        v.Leaf(goal.m_WeightR, "m_WeightR", "float");
        v.End();
    }

    template<class Visitor>
    void WalkHandPose(Visitor& v, HandPose& pose, const char* name)
    {
        v.Begin(name, "HandPose");
        WalkXForm(v, pose.m_GrabX, "m_GrabX");
        v.StaticArray(pose.m_DoFArray, HandPose::kDoFCount, "m_DoFArray", "float");
        v.Leaf(pose.m_Override, "m_Override", "float");
        v.Leaf(pose.m_CloseOpen, "m_CloseOpen", "float");
        v.Leaf(pose.m_InOut, "m_InOut", "float");
        v.Leaf(pose.m_Grab, "m_Grab", "float");
        v.End();
    }

    template<class Visitor>
    void WalkHumanPose(Visitor& v, HumanPose& pose, const char* name)
    {
        v.Begin(name, "HumanPose");
        WalkXForm(v, pose.m_RootX, "m_RootX");
        WalkFloat4(v, pose.m_LookAtPosition, "m_LookAtPosition");
        WalkFloat4(v, pose.m_LookAtWeight, "m_LookAtWeight");
        // Goals are nested records rather than single values, so they need their own visitor call,
        // which goes back through WalkGoal for each of them.
        v.StaticGoals(pose.m_GoalArray, HumanPose::kGoalCount, "m_GoalArray");
        WalkHandPose(v, pose.m_LeftHandPose, "m_LeftHandPose");
        WalkHandPose(v, pose.m_RightHandPose, "m_RightHandPose");
        v.StaticArray(pose.m_DoFArray, HumanPose::kDoFCount, "m_DoFArray", "float");
        v.End();
    }

    // The WalkElement overloads let a visitor's Vector handle any element type: the type picks the
    // overload. The array element is named "data" in each, which is the name the type tree gets.
    template<class Visitor>
    void WalkElement(Visitor& v, SInt32& value) { v.Leaf(value, "data", "SInt32"); }
    template<class Visitor>
    void WalkElement(Visitor& v, UInt32& value) { v.Leaf(value, "data", "UInt32"); }
    template<class Visitor>
    void WalkElement(Visitor& v, float& value) { v.Leaf(value, "data", "float"); }
    // Two floats, 8 bytes in the file. The call for m_ValueArrayDelta passes this size to Vector.
    template<class Visitor>
    void WalkElement(Visitor& v, ValueDelta& value)
    {
        v.Begin("data", "ValueDelta");
        v.Leaf(value.m_Start, "m_Start", "float");
        v.Leaf(value.m_Stop, "m_Stop", "float");
        v.End();
    }
    // Four UInt32 values, 16 bytes in the file. WalkValueArrayConstant passes this size to Vector,
    // so the two must change together.
    template<class Visitor>
    void WalkElement(Visitor& v, ValueConstant& value)
    {
        v.Begin("data", "ValueConstant");
        v.Leaf(value.m_ID, "m_ID", "UInt32");
        v.Leaf(value.m_TypeID, "m_TypeID", "UInt32");
        v.Leaf(value.m_Type, "m_Type", "UInt32");
        v.Leaf(value.m_Index, "m_Index", "UInt32");
        v.End();
    }

    // m_Count has no leaf of its own. It travels as the count in front of the array, and Vector
    // sets it on reading.
    template<class Visitor>
    void WalkValueArrayConstant(Visitor& v, ValueArrayConstant& constant)
    {
        v.Begin("data", "ValueArrayConstant");
        v.Vector(constant.m_Count, constant.m_ValueArray, "m_ValueArray", 16);
        v.End();
    }

    // The number at the end of each Vector call is the size of one element in the file, not in
    // memory. Only the reader uses it, to test a count before allocating.
    template<class Visitor>
    void WalkClip(Visitor& v, Clip& clip)
    {
        v.Begin("data", "Clip");
        v.Begin("m_StreamedClip", "StreamedClip");
        v.Vector(clip.m_StreamedClip.data.count, clip.m_StreamedClip.data.data, "data", 4);
        v.Leaf(clip.m_StreamedClip.curveCount, "curveCount", "UInt32");
        v.End();
        v.Begin("m_DenseClip", "DenseClip");
        v.Leaf(clip.m_DenseClip.m_FrameCount, "m_FrameCount", "int");
        v.Leaf(clip.m_DenseClip.m_CurveCount, "m_CurveCount", "UInt32");
        v.Leaf(clip.m_DenseClip.m_SampleRate, "m_SampleRate", "float");
        v.Leaf(clip.m_DenseClip.m_BeginTime, "m_BeginTime", "float");
        v.Vector(clip.m_DenseClip.m_SampleArray.count, clip.m_DenseClip.m_SampleArray.data, "m_SampleArray", 4);
        v.End();
        v.Begin("m_Binding", "OffsetPtr");
        // The file has no mark for a missing record, so writer and describer always get one from
        // Resolve. Null comes only from a reader that has failed, and then there is nothing left
        // to read.
        if (ValueArrayConstant* binding = v.Resolve(clip.m_Binding))
            WalkValueArrayConstant(v, *binding);
        v.End();
        v.End();
    }

    // The root of all three walks. The order of the calls is the order of the bytes, and the names
    // and type strings matter only to the describer, since writer and reader ignore them.
    template<class Visitor>
    void WalkMuscleConstant(Visitor& v, ClipMuscleConstant& c, const char* name)
    {
        v.Begin(name, "ClipMuscleConstant");
        WalkHumanPose(v, c.m_DeltaPose, "m_DeltaPose");
        WalkXForm(v, c.m_StartX, "m_StartX");
        WalkXForm(v, c.m_LeftFootStartX, "m_LeftFootStartX");
        WalkXForm(v, c.m_RightFootStartX, "m_RightFootStartX");
        WalkXForm(v, c.m_MotionStartX, "m_MotionStartX");
        WalkXForm(v, c.m_MotionStopX, "m_MotionStopX");
        WalkFloat4(v, c.m_AverageSpeed, "m_AverageSpeed");
        v.Begin("m_Clip", "OffsetPtr");
        if (Clip* clip = v.Resolve(c.m_Clip))
            WalkClip(v, *clip);
        v.End();
        v.Leaf(c.m_StartTime, "m_StartTime", "float");
        v.Leaf(c.m_StopTime, "m_StopTime", "float");
        v.Leaf(c.m_OrientationOffsetY, "m_OrientationOffsetY", "float");
        v.Leaf(c.m_Level, "m_Level", "float");
        v.Leaf(c.m_CycleOffset, "m_CycleOffset", "float");
        v.Leaf(c.m_AverageAngularSpeed, "m_AverageAngularSpeed", "float");
        v.StaticArray(c.m_IndexArray, ClipMuscleConstant::kIndexArrayCount, "m_IndexArray", "SInt32");
        v.Vector(c.m_AdditionalCurveIndexArray.count, c.m_AdditionalCurveIndexArray.data, "m_AdditionalCurveIndexArray", 4);
        v.Vector(c.m_ValueArrayDelta.count, c.m_ValueArrayDelta.data, "m_ValueArrayDelta", 8);
        v.Leaf(c.m_Mirror, "m_Mirror", "bool");
        v.Leaf(c.m_LoopBlend, "m_LoopBlend", "bool");
        v.Leaf(c.m_LoopBlendOrientation, "m_LoopBlendOrientation", "bool");
        v.Leaf(c.m_LoopBlendPositionY, "m_LoopBlendPositionY", "bool");
        v.Leaf(c.m_LoopBlendPositionXZ, "m_LoopBlendPositionXZ", "bool");
        v.Leaf(c.m_KeepOriginalOrientation, "m_KeepOriginalOrientation", "bool");
        v.Leaf(c.m_KeepOriginalPositionY, "m_KeepOriginalPositionY", "bool");
        v.Leaf(c.m_KeepOriginalPositionXZ, "m_KeepOriginalPositionXZ", "bool");
        v.Leaf(c.m_HeightFromFeet, "m_HeightFromFeet", "bool");
        // The nine bools before this do not fill whole four-byte words, so the position is aligned
        // again for whatever follows. Writer, reader and type tree must all do this at the same
        // place.
        v.Align();
        v.End();
    }

    // Turns the walk into bytes. Begin and End do nothing because nesting leaves no trace in the
    // file; only leaves, counts and alignment do.
    class MuscleWriter
    {
    public:
        MuscleWriter(BinaryWriteTransfer& transfer, memory::Allocator& allocator) : m_Transfer(transfer), m_Allocator(allocator) {}
        void Begin(const char*, const char*) {}
        void End() {}
        void Align() { m_Transfer.Align(); }
        template<class T> void Leaf(T& value, const char*, const char*) { m_Transfer.TransferBasicData(value); }
        // Even a fixed array is stored with its count in front, which the reader compares with its
        // own capacity.
        template<class T> void StaticArray(T* items, int capacity, const char*, const char*)
        {
            m_Transfer.Write4(UInt32(capacity));
            for (int i = 0; i < capacity; ++i)
                m_Transfer.TransferBasicData(items[i]);
        }
        void StaticGoals(HumanGoal* goals, int capacity, const char*)
        {
            m_Transfer.Write4(UInt32(capacity));
            for (int i = 0; i < capacity; ++i)
                WalkGoal(*this, goals[i], "data");
        }
        template<class T> void Vector(UInt32& vectorCount, OffsetPtr<T>& data, const char*, size_t)
        {
            T* items = data.Get();
            // A null array is written as empty whatever its count field says, so the count in the
            // file always matches the elements after it.
            const UInt32 count = items != nullptr ? vectorCount : 0;
            m_Transfer.Write4(count);
            for (UInt32 i = 0; i < count; ++i)
                WalkElement(*this, items[i]);
        }
        // A missing record is created, so that a file always holds one.
        template<class T> T* Resolve(OffsetPtr<T>& pointer)
        {
            if (pointer.IsNull())
                pointer.Set(CreateFileRecord<T>(m_Allocator));
            T* record = pointer.Get();
            // Nothing could be linked: a transient default keeps the layout.
            return record != nullptr ? record : m_Scratch.Make<T>();
        }
    private:
        BinaryWriteTransfer& m_Transfer;
        memory::Allocator& m_Allocator;
        ScratchRecords m_Scratch;
    };

    // Fills the constant from bytes. Once failure is set, each visitor call returns without
    // touching the transfer, so the walks themselves need no error handling.
    class MuscleReader
    {
    public:
        MuscleReader(BinaryReadTransfer& transfer, memory::Allocator& allocator)
            : failure(nullptr), m_Transfer(transfer), m_Allocator(allocator) {}
        void Begin(const char*, const char*) {}
        void End() {}
        void Align() { if (!failure) m_Transfer.Align(); }
        template<class T> void Leaf(T& value, const char*, const char*)
        {
            if (!failure)
                m_Transfer.TransferBasicData(value);
        }
        // A count below the capacity is accepted, and the items past it keep the values they had.
        // With a capacity of 10 and a count of 7, items 7 to 9 stay as they were. After a failure
        // the count is 0 and the loop does not run.
        template<class T> void StaticArray(T* items, int capacity, const char*, const char*)
        {
            const int count = ReadStaticCount(capacity, sizeof(T));
            for (int i = 0; i < count; ++i)
                m_Transfer.TransferBasicData(items[i]);
        }
        void StaticGoals(HumanGoal* goals, int capacity, const char*)
        {
            // 56 is the file size of one goal as WalkGoal lays it out.
            const int count = ReadStaticCount(capacity, 56);
            for (int i = 0; i < count && !failure; ++i)
                WalkGoal(*this, goals[i], "data");
        }
        template<class T> void Vector(UInt32& vectorCount, OffsetPtr<T>& data, const char*, size_t fileElementBytes)
        {
            if (failure)
                return;
            const UInt32 count = m_Transfer.Read4();
            // Tested before anything is allocated, so a damaged count cannot ask for a huge block.
            // On failure here the old array and its count remain in place.
            if (!Fits(UInt64(count) * fileElementBytes))
            {
                Fail("an array count larger than the data left");
                return;
            }
            // The old array is unlinked first and the new count is set only once the new array is
            // linked. An empty array or a failed allocation thus ends as null with count 0, never
            // as a count without data.
            vectorCount = 0;
            data.Set(nullptr);
            if (count == 0)
                return;
            T* items = AllocateFileArray<T>(m_Allocator, count, 4);
            if (items == nullptr)
            {
                Fail("an array that could not be allocated");
                return;
            }
            data.Set(items);
            vectorCount = count;
            // Every element gets its default before the first one is read, so none is left unset.
            for (UInt32 i = 0; i < count; ++i)
                InitElement(items[i]);
            for (UInt32 i = 0; i < count && !failure; ++i)
                WalkElement(*this, items[i]);
        }
        template<class T> T* Resolve(OffsetPtr<T>& pointer)
        {
            if (failure)
                return nullptr;
            // A record that is already linked is reused and its fields are overwritten; only a
            // missing one is created. Null is returned only together with a failure.
            if (pointer.IsNull())
                pointer.Set(CreateFileRecord<T>(m_Allocator));
            T* record = pointer.Get();
            if (record == nullptr)
                Fail("a record that could not be allocated");
            return record;
        }

        const char* failure;

    private:
        // The caller multiplies in 64 bits because a 32-bit product could wrap: 0x40000000
        // elements of 4 bytes would come out as 0 and pass.
        bool Fits(UInt64 bytes)
        {
            BlockCachedReader& reader = m_Transfer.GetCachedReader();
            if (reader.IsOutOfBounds())
                return false;
            // The comparison comes before the subtraction, so a position at or beyond the end
            // gives 0 bytes left instead of a huge unsigned number.
            const UInt64 left = reader.GetRangeEnd() > reader.GetPosition() ? reader.GetRangeEnd() - reader.GetPosition() : 0;
            return bytes <= left;
        }
        // Returns a count that fits both the inline array and the bytes left, or 0 after a
        // failure.
        int ReadStaticCount(int capacity, size_t fileElementBytes)
        {
            if (failure)
                return 0;
            const UInt32 count = m_Transfer.Read4();
            // The writer always stores the capacity; more items would not fit the inline array.
            if (count > UInt32(capacity))
            {
                Fail("a fixed array count above its capacity");
                return 0;
            }
            if (!Fits(UInt64(count) * fileElementBytes))
            {
                Fail("a fixed array count larger than the data left");
                return 0;
            }
            return int(count);
        }
        void Fail(const char* reason)
        {
            // Only the first reason is kept, as it names the place where reading stopped.
            if (failure == nullptr)
                failure = reason;
        }

        BinaryReadTransfer& m_Transfer;
        memory::Allocator& m_Allocator;
    };

    // Builds type-tree nodes from the walk. Only names, type strings and sizes count here; the
    // values passed in are ignored, so default records serve as well as real ones.
    class MuscleDescriber
    {
    public:
        explicit MuscleDescriber(TypeTreeTransfer& transfer) : m_Transfer(transfer) {}
        void Begin(const char* name, const char* type) { m_Transfer.BeginField(name, type, nullptr, 0); }
        void End() { m_Transfer.EndField(); }
        void Align() { m_Transfer.Align(); }
        template<class T> void Leaf(T&, const char* name, const char* type)
        {
            m_Transfer.BeginField(name, type, nullptr, 0);
            m_Transfer.SetByteSize(int(sizeof(T)));
            m_Transfer.EndField();
        }
        // The tree shows an array as its count and one sample element, so neither the capacity nor
        // the real items are used.
        template<class T> void StaticArray(T*, int, const char* name, const char* type)
        {
            m_Transfer.BeginField(name, "staticvector", nullptr, 0);
            SInt32 size = 0;
            m_Transfer.BeginArray("Array", "Array", &size, 0);
            T element = T();
            Leaf(element, "data", type);
            m_Transfer.EndArray();
            m_Transfer.EndField();
        }
        void StaticGoals(HumanGoal*, int, const char* name)
        {
            m_Transfer.BeginField(name, "staticvector", nullptr, 0);
            SInt32 size = 0;
            m_Transfer.BeginArray("Array", "Array", &size, 0);
            HumanGoal goal;
            goal.m_X = IdentityXForm();
            goal.m_WeightT = goal.m_WeightR = 0.0f;
            WalkGoal(*this, goal, "data");
            m_Transfer.EndArray();
            m_Transfer.EndField();
        }
        template<class T> void Vector(UInt32&, OffsetPtr<T>&, const char* name, size_t)
        {
            m_Transfer.BeginField(name, "vector", nullptr, 0);
            SInt32 size = 0;
            m_Transfer.BeginArray("Array", "Array", &size, 0);
            // The sample element is walked like a real one, so a record type such as ValueDelta
            // gets its whole subtree.
            T element;
            InitElement(element);
            WalkElement(*this, element);
            m_Transfer.EndArray();
            m_Transfer.EndField();
        }
        // The pointer is left alone and a scratch record is walked in its place, so the tree
        // includes the nested record even though the constant links none. The scratch record lives
        // as long as the describer, which outlasts the walk.
        template<class T> T* Resolve(OffsetPtr<T>&) { return m_Scratch.Make<T>(); }
    private:
        TypeTreeTransfer& m_Transfer;
        ScratchRecords m_Scratch;
    };
}

void WriteClipMuscleConstant(ClipMuscleConstant& constant, BinaryWriteTransfer& transfer, memory::Allocator& allocator)
{
    MuscleWriter writer(transfer, allocator);
    WalkMuscleConstant(writer, constant, "m_MuscleClip");
}

// On failure the fields read so far keep their new values, the later ones are untouched, and the
// transfer stays where reading stopped.
bool ReadClipMuscleConstant(ClipMuscleConstant& constant, BinaryReadTransfer& transfer, memory::Allocator& allocator, const char*& failure)
{
    MuscleReader reader(transfer, allocator);
    WalkMuscleConstant(reader, constant, "m_MuscleClip");
    // The reasons are string literals, so the pointer stays valid after the reader is gone. It is
    // null on success.
    failure = reader.failure;
    return failure == nullptr;
}

// Needs no clip: a default constant supplies the field types and is deleted after the walk. Here
// the caller's name becomes the name of the root node, unlike in the write and the read, whose
// visitors ignore it.
void DescribeClipMuscleConstant(TypeTreeTransfer& transfer, const char* name)
{
    MuscleDescriber describer(transfer);
    ClipMuscleConstant* constant = new ClipMuscleConstant();
    WalkMuscleConstant(describer, *constant, name);
    delete constant;
}
}
