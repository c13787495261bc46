/*
 * Keeps a clip's curves, events and muscle data, edits and serializes them, and tells others when
 * they change. Edits such as SetCurve, ClearCurves and AddEvent end in NotifyModified, which
 * messages the motion's dependents, forgets the cached range and runs one callback shared by the
 * whole process. Transfer serves several passes through one body, so the order of its fields is
 * the stored layout. While reading, damaged curves or muscle bytes lead to Refuse, which empties
 * the clip. The muscle constant lives in blocks of m_MuscleClipAllocator, so its pointer has to be
 * dropped whenever that allocator is released.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    // One callback for all clips, null until SetClipChangedCallback runs, so each use tests it
    // first.
    AnimationClip::ClipChangedCallback* gClipChangedCallback = nullptr;

    bool BeginsWith(const std::string& text, const char* prefix)
    {
        // compare cuts the length at the end of text, so a text shorter than the prefix is simply
        // unequal and needs no length test.
        return text.compare(0, std::strlen(prefix), prefix) == 0;
    }

    // Linear search, first match wins. The pointer goes into the vector's own storage, so adding
    // or erasing records makes it invalid.
    template<class Record>
    Record* FindByPath(std::vector<Record>& records, const std::string& path)
    {
        for (Record& record : records)
            if (record.path == path)
                return &record;
        return nullptr;
    }

    // An empty curve reports (infinity, -infinity), which changes neither min nor max, so curves
    // without keys need no special case.
    template<class Curve>
    void Widen(std::pair<float, float>& range, const Curve& curve)
    {
        const std::pair<float, float> own = curve.GetRange();
        range.first = std::min(range.first, own.first);
        range.second = std::max(range.second, own.second);
    }

    // Appends to destination and keeps what it already holds. The two lists must be different:
    // push_back on the list being walked could move its storage under the loop.
    template<class Record>
    void CopyRecordsRange(const std::vector<Record>& source, std::vector<Record>& destination, float begin, float end,
                          bool addLoopFrame, float sampleRate)
    {
        for (const Record& record : source)
        {
            Record copy;
            // The cut goes into a fresh record first, so a curve that cannot be cut is skipped
            // before anything is added.
            if (!ExtractRange(record.curve, copy.curve, begin, end))
                continue;
            // Assigning the whole record brings over path, hash and the other fields but also
            // overwrites the cut curve with the full one. The cut is therefore set aside and put
            // back afterwards.
            auto curve = copy.curve;
            copy = record;
            copy.curve = curve;
            copy.curve.SetPreWrapMode(1);
            copy.curve.SetPostWrapMode(1);
            // The cut curve starts at 0, so its end lies at end - begin. For 1 to 3 seconds at 60
            // samples per second the loop key lands at 2 + 1/60, about 2.0167.
            if (addLoopFrame)
                AddLoopFrame(copy.curve, (end - begin) + 1.0f / sampleRate);
            destination.push_back(copy);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Motion

IMPLEMENT_CLASS(Motion)

Motion::Motion(MemLabelId label) : NamedObject(label), m_Dependents(this)
{
}

// Runs after the derived destructor, so the links still exist when AnimationClip's destructor
// sends its last notice.
Motion::~Motion()
{
    UnlinkAllDependents(m_Dependents);
}

void Motion::NotifyObjectUsers(const EngineMessage& message)
{
    SendMessageToDependents(m_Dependents, message);
}

// ---------------------------------------------------------------------------------------------
// AnimationClip

IMPLEMENT_CLASS(AnimationClip)
IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)

AnimationClip::AnimationClip(MemLabelId label)
    : Motion(label)
    , m_SampleRate(60.0f)
    , m_Compressed(false)
    , m_WrapMode(0)
    , m_AnimationType(kLegacyAnimationType)
    , m_MuscleClipAllocator(kMuscleBlockSize)
    , m_MuscleClip(nullptr)
    , m_MuscleClipSize(0)
    , m_CachedRange(kInfinity, -kInfinity)
{
}

// The order matters. The callback needs the user list before it is cleared, and the muscle pointer
// is nulled before the notice so that a dependent calling GetRuntimeAsset gets null, not a pointer
// into blocks about to be released.
AnimationClip::~AnimationClip()
{
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(nullptr, m_ClipUsers);
    m_MuscleClip = nullptr;
    NotifyObjectUsers(kOnDidModifyMotion);
    m_MuscleClipAllocator.Release();
    m_ClipUsers.clear();
}

void AnimationClip::InitializeClass()
{
    // Lets data stored under the field name m_UseCompression load into m_Compressed.
    RegisterFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback* callback)
{
    gClipChangedCallback = callback;
}

void AnimationClip::CallClipChanged()
{
    if (gClipChangedCallback != nullptr)
        gClipChangedCallback(this, m_ClipUsers);
}

// The inverted infinite range is the mark for "not computed". It is set before the callback runs,
// so a callback that asks for GetRange gets it worked out from the new curves.
void AnimationClip::NotifyModified()
{
    NotifyObjectUsers(kOnDidModifyMotion);
    m_CachedRange = std::make_pair(kInfinity, -kInfinity);
    CallClipChanged();
}

// Transfer fills the lists directly and sends no notice, so users hear of the loaded contents
// here.
void AnimationClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyModified();
}

// Transform rotation, position and scale go into packed per-path lists, one component at a time;
// whatever else is animated becomes a float curve. A removal that finds no record returns early,
// without a notice.
void AnimationClip::SetCurve(const std::string& path, int classID, PPtr<Object> script, const std::string& propertyName,
                             const AnimationCurve* curve)
{
    enum Kind { kNone, kRotation, kPosition, kScale };
    Kind kind = kNone;
    if (classID == ClassID_Transform)
    {
        // Only the prefix counts here, so "m_LocalPosition.y" and "localPosition.y" both give
        // kPosition. A Transform property with another prefix stays kNone and is kept as a float
        // curve.
        if (BeginsWith(propertyName, "m_LocalRotation") || BeginsWith(propertyName, "localRotation"))
            kind = kRotation;
        else if (BeginsWith(propertyName, "m_LocalPosition") || BeginsWith(propertyName, "localPosition"))
            kind = kPosition;
        else if (BeginsWith(propertyName, "m_LocalScale") || BeginsWith(propertyName, "localScale"))
            kind = kScale;
    }

    if (kind != kNone)
    {
        if (curve != nullptr)
        {
            // The last letter picks the component: "m_LocalRotation.w" gives 3, while
            // "m_LocalPosition.w" stays at -1 because a vector has no fourth component.
            const char last = propertyName.empty() ? '\0' : propertyName.back();
            int component = -1;
            if (last == 'x') component = 0;
            else if (last == 'y') component = 1;
            else if (last == 'z') component = 2;
            else if (last == 'w' && kind == kRotation) component = 3;

            if (kind == kRotation)
            {
                QuaternionCurve* record = FindByPath(m_RotationCurves, path);
                if (record == nullptr)
                {
                    m_RotationCurves.emplace_back();
                    record = &m_RotationCurves.back();
                    record->path = path;
                }
                // Merges one scalar curve into the packed curve, so a full rotation takes four
                // calls with the same path, and a vector takes three.
                if (component >= 0)
                    MergeCurveComponent(*curve, component, record->curve);
            }
            else
            {
                Vector3Curves& records = kind == kPosition ? m_PositionCurves : m_ScaleCurves;
                Vector3Curve* record = FindByPath(records, path);
                if (record == nullptr)
                {
                    records.emplace_back();
                    record = &records.back();
                    record->path = path;
                }
                if (component >= 0)
                    MergeCurveComponent(*curve, component, record->curve);
            }
            if (component < 0)
                ErrorString("Can't assign curve because " + propertyName + " is not a valid Transform property.");
        }
        else
        {
            if (kind == kRotation)
            {
                // The components share one packed curve and cannot be taken out singly, so only
                // the bare property name is accepted for removal.
                if (propertyName != "m_LocalRotation" && propertyName != "localRotation")
                {
                    ErrorString("Can't remove individual animation rotation curve " + propertyName + " you must remove the entire animation curve with m_LocalRotation.");
                    return;
                }
                QuaternionCurve* record = FindByPath(m_RotationCurves, path);
                if (record == nullptr)
                    return;
                // The record pointer minus data() is its index, which turns the search result into
                // the iterator erase needs.
                m_RotationCurves.erase(m_RotationCurves.begin() + (record - m_RotationCurves.data()));
            }
            else
            {
                const bool position = kind == kPosition;
                // Both spellings are accepted for removal, but the error message below names only
                // the long one.
                const char* full = position ? "m_LocalPosition" : "m_LocalScale";
                const char* shortName = position ? "localPosition" : "localScale";
                if (propertyName != full && propertyName != shortName)
                {
                    ErrorString(std::string(position ? "Can't remove individual position animation curve " : "Can't remove individual scale animation curve ") +
                                propertyName + " you must remove the entire animation curve with " + full + ".");
                    return;
                }
                Vector3Curves& records = position ? m_PositionCurves : m_ScaleCurves;
                Vector3Curve* record = FindByPath(records, path);
                if (record == nullptr)
                    return;
                records.erase(records.begin() + (record - records.data()));
            }
        }
        NotifyModified();
        return;
    }

    if (classID == -1)
    {
        ErrorString("Can't assign curve because the type does not inherit from Component.");
        return;
    }

    // Class, path, attribute and script together identify a float curve. Two scripts with the same
    // property on one path therefore keep separate records.
    FloatCurve* match = nullptr;
    for (FloatCurve& record : m_FloatCurves)
        if (record.classID == classID && record.path == path && record.attribute == propertyName && record.script == script)
        {
            match = &record;
            break;
        }
    if (curve != nullptr)
    {
        if (match != nullptr)
        {
            // The caches are replaced together with the keys. Evaluation looks at the cached
            // segment first, so one left from the old keys would go on answering for its time
            // span.
            match->curve.evaluationCache = curve->evaluationCache;
            match->curve.clampCache = curve->clampCache;
            match->curve.m_Curve = curve->m_Curve;
            match->curve.m_PreInfinity = curve->m_PreInfinity;
            match->curve.m_PostInfinity = curve->m_PostInfinity;
        }
        else
        {
            // The new record keeps the zero hash from its constructor, which leaves the binder to
            // fill it on first use.
            FloatCurve record;
            record.path = path;
            record.attribute = propertyName;
            record.classID = classID;
            record.script = script;
            record.curve = *curve;
            m_FloatCurves.push_back(record);
        }
    }
    else
    {
        if (match == nullptr)
            return;
        m_FloatCurves.erase(m_FloatCurves.begin() + (match - m_FloatCurves.data()));
    }
    NotifyModified();
}

// Events and muscle data stay; only the four curve lists are emptied.
void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    NotifyModified();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        ::EnsureQuaternionContinuity(record.curve);
    // Only the callback runs here: the cached range is kept and the motion's dependents get no
    // message.
    CallClipChanged();
}

// Keeps m_Events sorted by time, which GetRange relies on when it reads only the first and last
// event. An equal time goes in front: adding 2 to events at 1, 2, 2 inserts at index 1.
void AnimationClip::AddEvent(const AnimationEvent& event)
{
    auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](const AnimationEvent& e, float time) { return e.time < time; });
    AnimationEvent copy = event;
    // The sender belongs to the caller's event, so the stored copy starts without one.
    copy.stateSender = nullptr;
    m_Events.insert(position, copy);
    NotifyModified();
}

// Returns the cached range until NotifyModified resets it. Code that changes key times through the
// list getters must call NotifyModified itself, or the old range is returned.
std::pair<float, float> AnimationClip::GetRange()
{
    if (!(m_CachedRange.first == kInfinity && m_CachedRange.second == -kInfinity))
        return m_CachedRange;
    // Starts inverted so that the first real range replaces both ends. A curve from 0.5 to 2 and
    // an event at 3 give (0.5, 3).
    std::pair<float, float> range(kInfinity, -kInfinity);
    for (const QuaternionCurve& record : m_RotationCurves)
        Widen(range, record.curve);
    for (const Vector3Curve& record : m_PositionCurves)
        Widen(range, record.curve);
    for (const Vector3Curve& record : m_ScaleCurves)
        Widen(range, record.curve);
    for (const FloatCurve& record : m_FloatCurves)
        Widen(range, record.curve);
    if (!m_Events.empty())
    {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    // Still inverted means there was neither a key nor an event. The replacement also keeps the
    // "not computed" mark out of the cache.
    if (range.first == kInfinity && range.second == -kInfinity)
        range = std::make_pair(0.0f, 1.0f);
    m_CachedRange = range;
    return range;
}

// A constant with no streamed and no dense curves counts as no asset. Writing a clip without
// muscle data creates a constant just to fill the layout, so a non-null m_MuscleClip alone proves
// little.
motivo::ClipMuscleConstant* AnimationClip::GetRuntimeAsset()
{
    if (m_MuscleClip == nullptr)
        return nullptr;
    const motivo::Clip* clip = m_MuscleClip->m_Clip.Get();
    if (clip == nullptr)
        return nullptr;
    return clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount != 0 ? m_MuscleClip : nullptr;
}

// out matches m_RotationCurves index for index, and whatever it held is replaced.
void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& out)
{
    out.resize(m_RotationCurves.size());
    bool warned = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        // Testing the first key is enough because keys are kept in time order. The small tolerance
        // lets rounding around zero pass, and the flag limits the report to one for each call.
        if (!warned && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -1e-5f)
        {
            VIREO_REPORT(FormatString("Animation Clip %s contains negative time keys. This may cause your animation to look wrong, as negative time keys are not supported in compressed animation clips!", GetName()),
                         kReportLog, GetInstanceID());
            warned = true;
        }
        out[i].CompressQuatCurve(m_RotationCurves[i]);
    }
}

// The file's size hint sizes the first block. The in-memory form is the stored form plus one
// constant and some alignment, so a hint beyond that is damaged data, not a size to reserve.
bool AnimationClip::ReserveMuscleClip(size_t bytesLeft)
{
    // With a constant already present or no hint, nothing is reserved and loading goes on.
    if (m_MuscleClip != nullptr || m_MuscleClipSize == 0)
        return true;
    // Summed in 64 bits so the addition cannot wrap. With 1000 bytes left the limit is 5096 plus
    // the size of the constant.
    if (UInt64(m_MuscleClipSize) > UInt64(bytesLeft) + sizeof(motivo::ClipMuscleConstant) + kMuscleBlockSize)
        return false;
    m_MuscleClipAllocator.Reserve(m_MuscleClipSize);
    return true;
}

// Empties curves, events and muscle data together so that no half-read clip remains. The muscle
// pointer is cleared along with the blocks it points into.
void AnimationClip::Refuse(const char* reason)
{
    VIREO_REPORT(FormatString("The AnimationClip '%s' could not be loaded because its data holds %s.", GetName(), reason),
                 kReportError, GetInstanceID());
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_Events.clear();
    m_MuscleClip = nullptr;
    m_MuscleClipAllocator.Release();
    m_MuscleClipSize = 0;
}

// The branches are chosen at compile time by the kind of transfer. Fields are visited in the same
// order when reading and writing; moving one in a single branch would shift the data after it.
template<class TransferFunction>
void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.TransferWithTypeString(m_AnimationType, "m_AnimationType", "int");
    transfer.Transfer(m_Compressed, "m_Compressed", 0x10);
    transfer.Align();

    // This pass needs only the lists that can hold object references: float curves through their
    // script, and events. The rotation, position and scale records declare that they hold none.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
        transfer.Transfer(m_Events, "m_Events", 1);
        return;
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        // Both rotation fields are written in either mode, with the unused one empty, so the
        // layout does not depend on m_Compressed.
        QuaternionCurves noRotations;
        std::vector<CompressedAnimationCurve> compressed;
        if (m_Compressed)
            CompressRotationCurves(compressed);
        transfer.Transfer(m_Compressed ? noRotations : m_RotationCurves, "m_RotationCurves", 1);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
    }
    else
    {
        // Read into locals first, because m_Compressed decides which list is kept. Passes that
        // come here without reading leave the clip's rotations alone.
        QuaternionCurves rotations;
        std::vector<CompressedAnimationCurve> compressed;
        transfer.Transfer(rotations, "m_RotationCurves", 1);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
        if constexpr (TransferFunction::IsReading())
        {
            // m_Compressed was transferred above, so it already holds the loaded value here.
            if (m_Compressed)
            {
                m_RotationCurves.resize(compressed.size());
                for (size_t i = 0; i < compressed.size(); ++i)
                    if (!compressed[i].DecompressQuatCurve(m_RotationCurves[i]))
                    {
                        Refuse("a damaged compressed rotation curve");
                        return;
                    }
            }
            else
                m_RotationCurves.swap(rotations);
        }
    }
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    TRANSFER(m_SampleRate);
    transfer.TransferWithTypeString(m_WrapMode, "m_WrapMode", "int");
    TRANSFER(m_Bounds);
    // Has to come before the muscle data, since ReserveMuscleClip uses it to size the first block.
    TRANSFER(m_MuscleClipSize);

    if constexpr (TransferFunction::IsTypeTreeTransfer())
        motivo::DescribeClipMuscleConstant(transfer, "m_MuscleClip");
    else if constexpr (TransferFunction::IsWriting())
    {
        // The layout has a muscle constant in every written clip, so one is created when the clip
        // has none.
        if (m_MuscleClip == nullptr)
            m_MuscleClip = motivo::CreateClipMuscleConstant(m_MuscleClipAllocator, 16);
        if (m_MuscleClip != nullptr)
            motivo::WriteClipMuscleConstant(*m_MuscleClip, transfer, m_MuscleClipAllocator);
    }
    else if constexpr (TransferFunction::IsReading())
    {
        BlockCachedReader& reader = transfer.GetCachedReader();
        // The positions are compared before subtracting: if the reader stood past its range end,
        // an unsigned difference would wrap to a huge count and defeat the size check.
        if (!ReserveMuscleClip(reader.GetRangeEnd() > reader.GetPosition() ? reader.GetRangeEnd() - reader.GetPosition() : 0))
        {
            Refuse("a muscle clip size larger than the data left");
            return;
        }
        if (m_MuscleClip == nullptr)
            m_MuscleClip = motivo::CreateClipMuscleConstant(m_MuscleClipAllocator, 16);
        // Preset for the case where creation returns null, since the read that takes failure is
        // then skipped.
        const char* failure = "a muscle clip that could not be allocated";
        if (m_MuscleClip == nullptr || !motivo::ReadClipMuscleConstant(*m_MuscleClip, transfer, m_MuscleClipAllocator, failure))
        {
            Refuse(failure);
            return;
        }
        // The file's counts fit its bytes; what the samplers index must fit the clip too. A
        // clip that fails keeps its curves and loads without muscle data.
        if (!motivo::ValidateClipMuscleConstant(*m_MuscleClip, failure))
        {
            m_MuscleClip = nullptr;
            m_MuscleClipAllocator.Release();
        }
    }
    transfer.Transfer(m_Events, "m_Events", 1);
    if constexpr (TransferFunction::IsReading())
    {
        for (AnimationEvent& event : m_Events)
            event.stateSender = nullptr;
    }
}

// Copies curves only, not events, sample rate or muscle data, and appends to the lists destination
// already has. It sends no notice, so the caller follows it with destination's NotifyModified. The
// clips must be two different ones.
void CopyClipRange(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame)
{
    const float begin = std::min(a, b);
    const float end = std::max(a, b);
    const float rate = source.GetSampleRate();
    CopyRecordsRange(source.GetRotationCurves(), destination.GetRotationCurves(), begin, end, addLoopFrame, rate);
    CopyRecordsRange(source.GetPositionCurves(), destination.GetPositionCurves(), begin, end, addLoopFrame, rate);
    CopyRecordsRange(source.GetScaleCurves(), destination.GetScaleCurves(), begin, end, addLoopFrame, rate);
    CopyRecordsRange(source.GetFloatCurves(), destination.GetFloatCurves(), begin, end, addLoopFrame, rate);
}
