#pragma once

#include <map>
#include <vector>
#include <sparsehash/dense_hash_map>
#include "Runtime/Animation/Animation.h"

class Object;
class Transform;
class TypeTree;

// The identity of one animated property across the clips and states of a component. The
// strings belong to the clip's curve records and live as long as the rebuild that uses them.
struct CurveID
{
    const char* path;
    int classID;
    const char* attribute;
    // The script of a float curve on a script component, else null.
    Object* script;
    UInt32 hash;

    CurveID() : path(""), classID(-1), attribute(""), script(nullptr), hash(0) {}
    CurveID(const char* path_, int classID_, const char* attribute_, Object* script_, UInt32 hash_)
        : path(path_), classID(classID_), attribute(attribute_), script(script_), hash(hash_) {}

    // Never 0 or 1: those mark the empty and the deleted slot of the curve-ID set.
    static UInt32 Hash(const char* path, int classID, const char* attribute);
};

// The ELF string hash, over the bytes taken as signed characters whatever char is here.
UInt32 ElfStringHash(const char* text);

struct CurveIDHasher
{
    size_t operator()(const CurveID& id) const { return id.hash; }
};
struct CurveIDEqual
{
    bool operator()(const CurveID& a, const CurveID& b) const;
};

// Curve ID → the index of its bound curve. Lives only during a rebuild.
typedef google::dense_hash_map<CurveID, int, CurveIDHasher, CurveIDEqual> CurveIDLookup;
void InitCurveIDLookup(CurveIDLookup& lookup);

// What animation writes into renderers: blend-shape weights and the renderer's own instances
// of its materials. Renderers and materials live in a later layer, which installs the real
// form; the null form has no blend shapes and no materials, so such curves write nothing.
class AnimationRendererTargets
{
public:
    virtual ~AnimationRendererTargets() {}
    virtual int GetBlendShapeWeightCount(Object& /*renderer*/) { return 0; }
    virtual void SetBlendShapeWeight(Object& /*renderer*/, int /*index*/, float /*weight*/) {}
    virtual int GetMaterialCount(Object& /*renderer*/) { return 0; }
    // Each on the renderer's instance of its material at materialIndex (a shared material is
    // replaced by a copy of its own on first use).
    virtual void SetMaterialFloat(Object& /*renderer*/, int /*materialIndex*/, int /*propertyID*/, float /*value*/) {}
    virtual void SetMaterialColorComponent(Object& /*renderer*/, int /*materialIndex*/, int /*propertyID*/, int /*component*/, float /*value*/) {}
    // Component 0-3: scale x, scale y, offset x, offset y.
    virtual void SetMaterialTextureScaleOffsetComponent(Object& /*renderer*/, int /*materialIndex*/, int /*propertyID*/, int /*component*/, float /*value*/) {}
};
AnimationRendererTargets& GetAnimationRendererTargets();
// Null restores the null form. The targets must outlive their installation. Answers the
// targets installed before (null for the null form).
AnimationRendererTargets* SetAnimationRendererTargets(AnimationRendererTargets* targets);

// What binding needs of the scripting layer for the fields of script components: whether a
// script component runs the script (or a script derived from it), and the address of a float
// or bool field inside the component's managed instance (the instance is pinned). Without
// hooks no script field binds.
struct AnimationScriptFieldHooks
{
    bool (*runsScript)(Object& behaviour, Object& script);
    // attribute: dot-separated field names. True with the address and whether it is a bool.
    bool (*findField)(Object& behaviour, const char* attribute, void** address, bool* isBool);
};
void SetAnimationScriptFieldHooks(const AnimationScriptFieldHooks& hooks);

// Resolves curve IDs to target addresses and write kinds. One per process; the property
// tables it keeps describe field positions of a class, not objects, and live until shut-down.
class AnimationBinder
{
public:
    AnimationBinder() {}
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    // Binds every entry of the lookup; entries that cannot be bound are erased and the others
    // renumbered to their bound curve's position. Material bindings already present are reused.
    void BindCurves(CurveIDLookup& lookup, Transform& root, std::vector<Animation::BoundCurve>& boundCurves,
                    std::vector<Animation::MaterialBinding>& materialBindings, std::vector<Transform*>& animatedTransforms,
                    SInt32& transformMask);
    // One curve ID; material curves keep the material index in targetAddress.
    bool BindCurve(const CurveID& id, Transform& root, Animation::BoundCurve& bound);
    // Resolves one property of a found component.
    bool BindProperty(int classID, Object& component, const char* attribute, void** address, UInt32* bindType, SInt32* propertyID);

    // The table of the class, generated from the object on first use.
    const TypeTree* GetPropertyTable(Object& object);

private:
    Object* FindComponent(const CurveID& id, Transform& transform);
    bool BindGeneral(Object& component, const char* attribute, void** address, UInt32* bindType);

    std::map<int, TypeTree*> m_PropertyTables;
};

void CreateAnimationBinder();
void DestroyAnimationBinder();
// Made on first use when start-up did not make it.
AnimationBinder& GetAnimationBinder();
