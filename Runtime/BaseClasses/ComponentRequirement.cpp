/*
 * Answers component rule queries by class ID from two tables built out of rows of class names. The
 * first query resolves the names and fills both tables; later queries only look up. Requirements
 * are spread to derived classes during the fill, while permission for multiple instances is stored
 * for the named class alone. Initialization allocates the tables, and cleanup frees them and
 * resets the filled flag, so a later query builds them again.
 */
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include <algorithm>
#include <map>
#include <set>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

namespace
{
    typedef std::map<int, std::vector<int> > RequiredComponentsMap;

    // Both tables are owned here and are null before initialization and after cleanup.
    RequiredComponentsMap* gRequiredComponents = nullptr;
    std::set<int>* gMultipleInstancesAllowed = nullptr;
    bool gTablesFilled = false;
    // Has static storage because GetRequiredComponents returns it by reference for classes without
    // an entry.
    const std::vector<int> kNoRequirements;

    // One row states one requirement; a class that needs several components has several rows.
    struct Requirement
    {
        const char* className;
        const char* requiredClassName;
    };

    // Rows naming classes this system does not register take no effect.
    const Requirement kRequirements[] = {
        {"Renderer", "Transform"},
        {"MeshFilter", "Transform"},
        {"ParticleAnimator", "Transform"},
        {"EllipsoidParticleEmitter", "Transform"},
        {"WorldParticleCollider", "Transform"},
        {"ParticleSystem", "Transform"},
        {"ParticleSystemRenderer", "Transform"},
        {"Camera", "Transform"},
        {"Light", "Transform"},
        {"Rigidbody", "Transform"},
        {"GUIElement", "Transform"},
        {"AudioSource", "Transform"},
        {"AudioListener", "Transform"},
        {"AudioReverbZone", "Transform"},
        {"AudioLowPassFilter", "AudioBehaviour"},
        {"AudioEchoFilter", "AudioBehaviour"},
        {"AudioDistortionFilter", "AudioBehaviour"},
        {"AudioReverbFilter", "AudioBehaviour"},
        {"AudioHighPassFilter", "AudioBehaviour"},
        {"AudioChorusFilter", "AudioBehaviour"},
        {"TextMesh", "Transform"},
        {"TextMesh", "MeshRenderer"},
        {"Collider", "Transform"},
        {"Joint", "Rigidbody"},
        {"ConstantForce", "Rigidbody"},
        {"FlareLayer", "Camera"},
        {"GUILayer", "Camera"},
        {"Halo", "Transform"},
        {"Cloth", "Transform"},
        {"ClothRenderer", "InteractiveCloth"},
        {"SkinnedCloth", "SkinnedMeshRenderer"},
    };

    const char* const kMultipleInstancesAllowed[] = {
        "HingeJoint", "FixedJoint", "CharacterJoint", "ConfigurableJoint",
        "AudioSource", "Skybox", "MonoBehaviour", "NetworkView",
    };

    void FillTables()
    {
        // Makes sure the tables exist before they are dereferenced, even if a query comes ahead of
        // the registered initialization.
        InitializeComponentRequirements();
        gRequiredComponents->clear();
        gMultipleInstancesAllowed->clear();

        for (const Requirement& row : kRequirements)
        {
            const int classID = Object::StringToClassID(row.className);
            const int requiredID = Object::StringToClassID(row.requiredClassName);
            // -1 marks a name with no registered class; the row is dropped if either of its names
            // is unknown.
            if (classID == -1 || requiredID == -1)
                continue;
            std::vector<int> derived;
            // Spreading the row now lets a query be a single lookup with no walk up the base
            // classes: the Collider row also gives BoxCollider its Transform requirement.
            Object::CollectDerivedClassIDs(classID, derived, false);
            for (int d : derived)
            {
                std::vector<int>& required = (*gRequiredComponents)[d];
                // Keeps each list sorted and free of duplicates. ParticleSystemRenderer gets
                // Transform both through the Renderer row and from its own row, but the ID is
                // stored once.
                std::vector<int>::iterator at = std::lower_bound(required.begin(), required.end(), requiredID);
                if (at == required.end() || *at != requiredID)
                    required.insert(at, requiredID);
            }
        }

        for (const char* name : kMultipleInstancesAllowed)
        {
            const int classID = Object::StringToClassID(name);
            if (classID != -1)
                gMultipleInstancesAllowed->insert(classID);
        }
        gTablesFilled = true;
    }

    void FillTablesOnce()
    {
        if (!gTablesFilled)
            FillTables();
    }

    // The variable exists so that the registration call runs during static initialization.
    const int sComponentRequirementsRegistered = RegisterRuntimeInitializeAndCleanup(0, InitializeComponentRequirements, CleanupComponentRequirements);
}

// Can be called repeatedly: a table that already exists is kept with its contents.
void InitializeComponentRequirements()
{
    if (gRequiredComponents == nullptr)
        gRequiredComponents = new RequiredComponentsMap();
    if (gMultipleInstancesAllowed == nullptr)
        gMultipleInstancesAllowed = new std::set<int>();
}

void CleanupComponentRequirements()
{
    delete gRequiredComponents;
    gRequiredComponents = nullptr;
    delete gMultipleInstancesAllowed;
    gMultipleInstancesAllowed = nullptr;
    // Must be reset with the tables; otherwise the next query would skip the fill and dereference
    // a null pointer.
    gTablesFilled = false;
}

// The returned reference points into the table or at the shared empty list, so it must not be kept
// across cleanup.
const std::vector<int>& GetRequiredComponents(int classID)
{
    FillTablesOnce();
    RequiredComponentsMap::const_iterator found = gRequiredComponents->find(classID);
    return found != gRequiredComponents->end() ? found->second : kNoRequirements;
}

bool AllowsMultipleInstances(int classID)
{
    FillTablesOnce();
    return gMultipleInstancesAllowed->count(classID) != 0;
}
