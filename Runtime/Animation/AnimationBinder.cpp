#include "Runtime/Animation/AnimationBinder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    const int kCheckBoxMetaFlag = 0x100;
    const int kMaxBlendShapeIndex = 1 << 28;

    AnimationRendererTargets gNullTargets;
    AnimationRendererTargets* gTargets = &gNullTargets;
    AnimationScriptFieldHooks gScriptHooks = {nullptr, nullptr};
    AnimationBinder* gBinder = nullptr;

    bool BeginsWith(const char* text, const char* prefix)
    {
        return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
    }

    // Decimal digits from text on, saturated into the int range; stops at the first non-digit.
    int ParseDecimal(const char* text, bool allowSign)
    {
        bool negative = false;
        if (allowSign && (*text == '-' || *text == '+'))
            negative = *text++ == '-';
        long long value = 0;
        for (; *text >= '0' && *text <= '9'; ++text)
            value = std::min(value * 10 + (*text - '0'), (long long)(INT_MAX) + 1);
        value = negative ? -value : value;
        return int(std::max((long long)(INT_MIN), std::min(value, (long long)(INT_MAX))));
    }

    void DestroyPropertyTable(TypeTree* table) { delete table; }

    TypeTree* GeneratePropertyTable(Object& object)
    {
        const ClassRecord* record = Object::GetClassRecord(object.GetClassID());
        TypeTree* table = new TypeTree();
        TypeTreeTransfer transfer(*table, 0, &object, record != nullptr ? int(record->size) : 0);
        object.TransferTypeTree(transfer);
        return table;
    }

    bool BindTableField(const TypeTree& table, Object& component, const char* attribute, void** address, UInt32* bindType)
    {
        const TypeTree* node = FindTypeTreeNodeByPath(table, attribute);
        if (node == nullptr || node->m_ByteOffset < 0)
            return false;
        if (node->m_Type == "float")
            *bindType = Animation::kBindFloat;
        else if (node->m_Type == "bool" || (node->m_Type == "UInt8" && (node->m_MetaFlag & kCheckBoxMetaFlag) != 0))
            *bindType = Animation::kBindBool;
        else
            return false;
        *address = reinterpret_cast<char*>(&component) + node->m_ByteOffset;
        return true;
    }

    // Material attributes: "[index]." prefix (material index), the property, then a component
    // letter, "scale" or "offset".
    bool BindMaterialProperty(const char* attribute, void** address, UInt32* bindType, SInt32* propertyID)
    {
        int materialIndex = 0;
        const char* text = attribute;
        if (attribute[0] == '[')
        {
            materialIndex = ParseDecimal(attribute + 1, false);
            const char* dot = std::strchr(attribute, '.');
            if (dot == nullptr)
                return false;
            text = dot + 1;
        }
        const char* dot = std::strchr(text, '.');
        int kind = Animation::kBindMaterialFloat;
        int component = 0;
        std::string property;
        if (dot == nullptr)
            property = text;
        else
        {
            property.assign(text, size_t(dot - text));
            const char last = text[std::strlen(text) - 1];
            kind = Animation::kBindMaterialColor;
            switch (dot[1])
            {
                case 'a': case 'w': component = 3; break;
                case 'b': case 'z': component = 2; break;
                case 'g': case 'y': component = 1; break;
                case 'x': component = 0; break;
                case 'r':
                    if (dot[2] != '\0')
                        return false;
                    component = 0;
                    break;
                case 's':
                    kind = Animation::kBindMaterialScaleOffset;
                    component = last == 'x' ? 0 : 1;
                    break;
                case 'o':
                    kind = Animation::kBindMaterialScaleOffset;
                    component = last == 'x' ? 2 : 3;
                    break;
                default:
                    return false;
            }
        }
        // The property ID keeps a field of its own: shifted into the bind type it would lose
        // the kind bits of built-in names.
        *propertyID = FastPropertyName(property.c_str()).index;
        *bindType = UInt32(kind) | (UInt32(component) << 28);
        *address = reinterpret_cast<void*>(intptr_t(materialIndex));
        return true;
    }

    void CollectAnimatedTransforms(Transform& transform, const std::unordered_set<Transform*>& animated, std::vector<Transform*>& out)
    {
        if (animated.count(&transform) != 0)
        {
            out.push_back(&transform);
            return;
        }
        for (int i = 0; i < transform.GetChildrenCount(); ++i)
            CollectAnimatedTransforms(transform.GetChild(i), animated, out);
    }
}

UInt32 ElfStringHash(const char* text)
{
    UInt32 x = 0;
    for (const signed char* c = reinterpret_cast<const signed char*>(text); *c != 0; ++c)
    {
        x = (x << 4) + UInt32(SInt32(*c));
        const UInt32 g = x & 0xF0000000u;
        x ^= g;
        x ^= g >> 24;
    }
    return x;
}

UInt32 CurveID::Hash(const char* path, int classID, const char* attribute)
{
    const UInt32 hash = ElfStringHash(path) ^ UInt32(classID) ^ ElfStringHash(attribute);
    return hash <= 1 ? 2 : hash;
}

bool CurveIDEqual::operator()(const CurveID& a, const CurveID& b) const
{
    return a.hash == b.hash && a.classID == b.classID && std::strcmp(a.path, b.path) == 0 && std::strcmp(a.attribute, b.attribute) == 0 &&
           a.script == b.script;
}

void InitCurveIDLookup(CurveIDLookup& lookup)
{
    lookup.set_empty_key(CurveID("", -1, "", nullptr, 0));
    lookup.set_deleted_key(CurveID("", -1, "", nullptr, 1));
    lookup.resize(1024);
}

AnimationRendererTargets& GetAnimationRendererTargets()
{
    return *gTargets;
}

AnimationRendererTargets* SetAnimationRendererTargets(AnimationRendererTargets* targets)
{
    AnimationRendererTargets* previous = gTargets != &gNullTargets ? gTargets : nullptr;
    gTargets = targets != nullptr ? targets : &gNullTargets;
    return previous;
}

void SetAnimationScriptFieldHooks(const AnimationScriptFieldHooks& hooks)
{
    gScriptHooks = hooks;
}

AnimationBinder::~AnimationBinder()
{
    for (auto& entry : m_PropertyTables)
        DestroyPropertyTable(entry.second);
}

const TypeTree* AnimationBinder::GetPropertyTable(Object& object)
{
    // Keyed by the object's own class: a table made from a derived object also describes the
    // derived fields, whose offsets mean nothing in another class.
    TypeTree*& slot = m_PropertyTables[object.GetClassID()];
    if (slot == nullptr)
        slot = GeneratePropertyTable(object);
    return slot;
}

bool AnimationBinder::BindGeneral(Object& component, const char* attribute, void** address, UInt32* bindType)
{
    if (component.IsDerivedFrom(ClassID_MonoBehaviour))
    {
        // Script fields live in the managed instance (the serializer's tables describe copies).
        bool isBool = false;
        if (gScriptHooks.findField != nullptr && gScriptHooks.findField(component, attribute, address, &isBool))
        {
            *bindType = isBool ? Animation::kBindBool : Animation::kBindFloat;
            return true;
        }
        // The native fields: a script component's table depends on its script, so it is made
        // for this binding only.
        TypeTree* table = GeneratePropertyTable(component);
        const bool bound = BindTableField(*table, component, attribute, address, bindType);
        DestroyPropertyTable(table);
        return bound;
    }
    const TypeTree* table = GetPropertyTable(component);
    return table != nullptr && BindTableField(*table, component, attribute, address, bindType);
}

bool AnimationBinder::BindProperty(int classID, Object& component, const char* attribute, void** address, UInt32* bindType, SInt32* propertyID)
{
    *propertyID = -1;
    if (classID == ClassID_SkinnedMeshRenderer && std::strchr(attribute, '[') != nullptr && std::strchr(attribute, ']') != nullptr &&
        BeginsWith(attribute, "blendShapeWeights["))
    {
        const int index = ParseDecimal(attribute + std::strlen("blendShapeWeights["), true);
        const int count = GetAnimationRendererTargets().GetBlendShapeWeightCount(component);
        if (index < count && UInt32(index) < UInt32(kMaxBlendShapeIndex))
        {
            *bindType = UInt32(index) * 16u + Animation::kBindBlendShape;
            *address = &component;
            return true;
        }
        if (index >= count)
            ErrorString(FormatString("BlendShape curve index (%d) on AnimationClip is higher than total BlendShape count (%d) on renderer '%s'", index, count,
                                     component.GetName()));
        else
            ErrorString(FormatString("BlendShape curve index (%d) on AnimationClip is higher than total supported BlendShape count (%d) on renderer '%s'", index,
                                     kMaxBlendShapeIndex, component.GetName()));
    }
    else if (classID == ClassID_Material)
        return BindMaterialProperty(attribute, address, bindType, propertyID);
    else if (classID == ClassID_Transform)
    {
        int kind = Animation::kBindUnbound;
        if (std::strcmp(attribute, "m_LocalPosition") == 0)
            kind = Animation::kBindPosition;
        else if (std::strcmp(attribute, "m_LocalScale") == 0)
            kind = Animation::kBindScale;
        else if (std::strcmp(attribute, "m_LocalRotation") == 0)
            kind = Animation::kBindRotation;
        if (kind != Animation::kBindUnbound)
        {
            const TypeTree* table = GetPropertyTable(component);
            const TypeTree* node = table != nullptr ? FindTypeTreeNodeByPath(*table, attribute) : nullptr;
            if (node == nullptr || node->m_ByteOffset < 0)
                return false;
            *address = reinterpret_cast<char*>(&component) + node->m_ByteOffset;
            *bindType = UInt32(kind);
            return true;
        }
    }
    return BindGeneral(component, attribute, address, bindType);
}

Object* AnimationBinder::FindComponent(const CurveID& id, Transform& transform)
{
    GameObject* go = transform.GetGameObjectPtr();
    if (go == nullptr)
        return nullptr;
    if (id.classID == ClassID_Material)
        return go->FindComponentDerivedFrom(ClassID_Renderer);
    if (id.classID == ClassID_MonoBehaviour)
    {
        if (id.script == nullptr || gScriptHooks.runsScript == nullptr)
            return nullptr;
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Component* component = go->GetComponentPtrAtIndex(i);
            if (component != nullptr && component->IsDerivedFrom(ClassID_MonoBehaviour) && gScriptHooks.runsScript(*component, *id.script))
                return component;
        }
        return nullptr;
    }
    return go->FindComponentDerivedFrom(id.classID);
}

bool AnimationBinder::BindCurve(const CurveID& id, Transform& root, Animation::BoundCurve& bound)
{
    bound = Animation::BoundCurve();
    Transform* transform = id.path[0] == '\0' ? &root : root.FindChildByPath(id.path);
    if (transform == nullptr)
        return false;
    Object* component = FindComponent(id, *transform);
    if (component == nullptr)
        return false;
    void* address = nullptr;
    UInt32 bindType = 0;
    SInt32 propertyID = -1;
    if (!BindProperty(id.classID, *component, id.attribute, &address, &bindType, &propertyID))
        return false;
    bound.targetInstanceID = component->GetInstanceID();
    bound.targetObject = component;
    bound.targetAddress = address;
    bound.bindType = bindType;
    bound.propertyID = propertyID;
    return true;
}

void AnimationBinder::BindCurves(CurveIDLookup& lookup, Transform& root, std::vector<Animation::BoundCurve>& boundCurves,
                                 std::vector<Animation::MaterialBinding>& materialBindings, std::vector<Transform*>& animatedTransforms,
                                 SInt32& transformMask)
{
    boundCurves.assign(lookup.size(), Animation::BoundCurve());
    animatedTransforms.clear();
    transformMask = 0;
    // The animated marks of this bind (the hierarchy's marks start clear).
    std::unordered_set<Transform*> animated;

    // In index order, so that the material bindings come in the order the curves first appear.
    std::vector<CurveIDLookup::iterator> entries(lookup.size(), lookup.end());
    for (CurveIDLookup::iterator it = lookup.begin(); it != lookup.end(); ++it)
        entries[size_t(it->second)] = it;

    bool erased = false;
    for (CurveIDLookup::iterator it : entries)
    {
        const CurveID& id = it->first;
        Animation::BoundCurve& bound = boundCurves[size_t(it->second)];
        if (!BindCurve(id, root, bound))
        {
            bound = Animation::BoundCurve();
            lookup.erase(it);
            erased = true;
            continue;
        }
        if (id.classID == ClassID_Transform)
        {
            animated.insert(static_cast<Transform*>(bound.targetObject));
            if (BeginsWith(id.attribute, "m_LocalRotation"))
                transformMask |= kRotationChanged;
            else if (BeginsWith(id.attribute, "m_LocalPosition"))
                transformMask |= kPositionChanged;
            else if (BeginsWith(id.attribute, "m_LocalScale"))
                transformMask |= kScaleChanged;
        }
        if (bound.GetKind() >= Animation::kBindMaterialFloat)
        {
            const Animation::MaterialBinding pair = {SInt32(reinterpret_cast<intptr_t>(bound.targetAddress)), bound.targetObject};
            size_t position = 0;
            while (position < materialBindings.size() &&
                   !(materialBindings[position].materialIndex == pair.materialIndex && materialBindings[position].renderer == pair.renderer))
                ++position;
            if (position == materialBindings.size())
                materialBindings.push_back(pair);
            bound.targetAddress = reinterpret_cast<void*>(intptr_t(position));
        }
    }

    if (erased)
    {
        if (lookup.empty())
        {
            boundCurves.clear();
            return;
        }
        // Keep the survivors in index order and renumber them.
        std::vector<int> newIndex(boundCurves.size(), -1);
        size_t next = 0;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (boundCurves[i].GetKind() == Animation::kBindUnbound)
                continue;
            newIndex[i] = int(next);
            boundCurves[next++] = boundCurves[i];
        }
        boundCurves.resize(next);
        for (CurveIDLookup::iterator it = lookup.begin(); it != lookup.end(); ++it)
            it->second = newIndex[size_t(it->second)];
    }

    CollectAnimatedTransforms(root, animated, animatedTransforms);
}

void CreateAnimationBinder()
{
    if (gBinder == nullptr)
        gBinder = new AnimationBinder();
}

void DestroyAnimationBinder()
{
    delete gBinder;
    gBinder = nullptr;
}

AnimationBinder& GetAnimationBinder()
{
    CreateAnimationBinder();
    return *gBinder;
}

static int s_BinderRegistration = RegisterRuntimeInitializeAndCleanup(0, &CreateAnimationBinder, &DestroyAnimationBinder);

// ---------------------------------------------------------------------------------------------
// The component's side: merging the curves of all states by identity, binding them once, and
// each state's table of its own curves.

namespace
{
    // The table of a state holds curves of three types; a slot is filled only with the type its
    // bound kind writes (a float curve on "m_LocalPosition" shares the position curve's identity).
    enum CurveType { kQuaternionCurveType, kVector3CurveType, kFloatCurveType };

    bool KindTakesCurveType(int kind, CurveType type)
    {
        if (kind == Animation::kBindRotation)
            return type == kQuaternionCurveType;
        if (kind == Animation::kBindPosition || kind == Animation::kBindScale)
            return type == kVector3CurveType;
        return type == kFloatCurveType && kind != Animation::kBindUnbound;
    }

    template<class Record>
    CurveID TransformCurveID(Record& record, const char* attribute)
    {
        if (record.hash == 0)
            record.hash = CurveID::Hash(record.path.c_str(), ClassID_Transform, attribute);
        return CurveID(record.path.c_str(), ClassID_Transform, attribute, nullptr, record.hash);
    }

    CurveID FloatCurveID(FloatCurve& record)
    {
        if (record.hash == 0)
            record.hash = CurveID::Hash(record.path.c_str(), record.classID, record.attribute.c_str());
        Object* script = record.classID == ClassID_MonoBehaviour ? static_cast<Object*>(record.script) : nullptr;
        return CurveID(record.path.c_str(), record.classID, record.attribute.c_str(), script, record.hash);
    }

    // Every curve of the clip with its identity, in the order rotation, position, scale, float.
    template<class Visit>
    void ForEachClipCurve(AnimationClip& clip, Visit visit)
    {
        for (QuaternionCurve& record : clip.GetRotationCurves())
            visit(TransformCurveID(record, "m_LocalRotation"), static_cast<const void*>(&record.curve), record.curve.GetKeyCount(), kQuaternionCurveType);
        for (Vector3Curve& record : clip.GetPositionCurves())
            visit(TransformCurveID(record, "m_LocalPosition"), static_cast<const void*>(&record.curve), record.curve.GetKeyCount(), kVector3CurveType);
        for (Vector3Curve& record : clip.GetScaleCurves())
            visit(TransformCurveID(record, "m_LocalScale"), static_cast<const void*>(&record.curve), record.curve.GetKeyCount(), kVector3CurveType);
        for (FloatCurve& record : clip.GetFloatCurves())
            visit(FloatCurveID(record), static_cast<const void*>(&record.curve), record.curve.GetKeyCount(), kFloatCurveType);
    }

    void InsertCurveID(CurveIDLookup& lookup, const CurveID& id, int& index)
    {
        if (lookup.insert(std::make_pair(id, index)).second)
            ++index;
    }

    void AssignStateCurve(const CurveIDLookup& lookup, const std::vector<Animation::BoundCurve>& bound, const CurveID& id, const void* curve,
                          CurveType type, AnimationState& state)
    {
        const CurveIDLookup::const_iterator found = lookup.find(id);
        if (found == lookup.end())
            return;
        const size_t index = size_t(found->second);
        const int kind = bound[index].GetKind();
        if (!KindTakesCurveType(kind, type))
            return;
        if (kind == Animation::kBindRotation || kind == Animation::kBindPosition || kind == Animation::kBindScale)
            if (!state.ShouldMixTransform(*static_cast<Transform*>(bound[index].targetObject)))
                return;
        state.GetCurveIndices()[index] = curve;
    }
}

void Animation::RebuildBoundCurves()
{
    Transform* root = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->QueryComponent<Transform>() : nullptr;
    if (root != nullptr)
    {
        CurveIDLookup lookup;
        InitCurveIDLookup(lookup);
        int index = 0;
        for (AnimationState* state : m_AnimationStates)
            if (AnimationClip* clip = state->GetClip())
                ForEachClipCurve(*clip, [&](const CurveID& id, const void*, int, CurveType) { InsertCurveID(lookup, id, index); });

        GetAnimationBinder().BindCurves(lookup, *root, m_BoundCurves, m_MaterialBindings, m_AnimatedTransforms, m_AnimatedTransformMask);

        for (AnimationState* state : m_AnimationStates)
        {
            state->FreeCurveIndices();
            state->AllocateCurveIndices(int(m_BoundCurves.size()));
            if (m_BoundCurves.empty())
                continue;
            if (AnimationClip* clip = state->GetClip())
                ForEachClipCurve(*clip, [&](const CurveID& id, const void* curve, int keyCount, CurveType type) {
                    if (keyCount >= 2)
                        AssignStateCurve(lookup, m_BoundCurves, id, curve, type, *state);
                });
        }
    }
    else
    {
        // Nothing to bind to: no table may keep naming the curves of an earlier binding.
        m_BoundCurves.clear();
        m_AnimatedTransforms.clear();
        m_AnimatedTransformMask = 0;
        for (AnimationState* state : m_AnimationStates)
            state->AllocateCurveIndices(0);
    }
    m_BoundTargets.clear();
    std::unordered_set<Object*> seen;
    for (const BoundCurve& bound : m_BoundCurves)
        if (seen.insert(bound.targetObject).second)
            m_BoundTargets.push_back(std::make_pair(bound.targetInstanceID, bound.targetObject));
    m_ActiveStateCount = 0;
    m_DirtyMask &= ~UInt32(kRebindDirtyMask);
}

void Animation::ValidateBoundCurves()
{
    for (const std::pair<SInt32, Object*>& target : m_BoundTargets)
    {
        if (Object::FindLoadedObject(target.first) != target.second)
        {
            m_BoundCurves.clear();
            m_BoundTargets.clear();
            m_MaterialBindings.clear();
            m_DirtyMask |= kRebindDirtyMask;
            return;
        }
    }
}
