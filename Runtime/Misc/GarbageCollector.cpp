/*
 * Finds the loaded objects that nothing in use refers to and destroys them. Collector::Run copies
 * the loaded objects into a table of entries, marks the roots among them, then empties a stack on
 * which marked entries wait for their own references to be followed. References arrive as instance
 * IDs from the remap transfer, the manager table and the scripting hooks, and all of them end in
 * Mark. Roots, managers and static fields have to be marked before the stack is emptied, and the
 * sweep may begin only after that, since it destroys whatever is still unmarked.
 */
#include "Runtime/Misc/GarbageCollector.h"

#include <unordered_map>
#include <vector>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StartupClock.h"

namespace
{
    // Null until the scripting layer installs its table, and a function in the table may be null
    // too, so both are tested before a call. Only the pointer is kept: the table must outlive its
    // use here.
    const UnusedAssetsScriptingHooks* gHooks = nullptr;

    // Marked, never followed: an asset bundle and the resource manager keep none of their
    // assets alive. The test is on the exact class.
    bool IsLeafClass(int classID)
    {
        switch (classID)
        {
            case 27: case 28: case 43: case 78: case 84: case 89: case 94: case 115: case 142: case 147: case 149: case 150:
                return true;
            default:
                return false;
        }
    }

    // Good for a single Run: the entries, the index and the marks are never reset. It is also the
    // ID functor of its own transfer, which turns a walk over an object's references into calls to
    // Mark.
    class Collector : public GenerateIDFunctor
    {
    public:
        struct Entry
        {
            Object* object;
            int classID;
            bool marked;
        };

        explicit Collector(bool managed) : m_Managed(managed), m_Transfer(0x2002000, false)
        {
            m_Transfer.SetGenerateIDFunctor(this);
        }

        SInt32 GenerateInstanceID(SInt32 instanceID, int) override
        {
            Mark(instanceID);
            // Handing back the same ID leaves the visited reference as it was, so a transfer made
            // for remapping serves as a plain walk.
            return instanceID;
        }

        static void MarkThunk(int instanceID, void* context) { static_cast<Collector*>(context)->Mark(instanceID); }

        void Mark(int instanceID)
        {
            if (instanceID == 0)
                return;
            const auto found = m_Index.find(instanceID);
            // No entry means the object was not in the snapshot, or is a scene game object or
            // transform, which Run leaves out. Nothing is loaded to resolve the ID.
            if (found == m_Index.end())
                return;
            MarkIndex(found->second);
        }

        void MarkIndex(size_t index)
        {
            Entry& entry = m_Entries[index];
            // Ends cycles: if A and B refer to each other, the second visit to A stops here, so an
            // entry is pushed at most once.
            if (entry.marked)
                return;
            entry.marked = true;
            if (!IsLeafClass(entry.classID))
                m_Stack.push_back(index);
        }

        void Follow(size_t index)
        {
            Object& object = *m_Entries[index].object;
            if (m_Entries[index].classID == ClassID_MonoBehaviour && m_Managed)
            {
                // For a scene object this mark finds no entry and does nothing. For a persistent
                // one it keeps the game object alive along with its script.
                if (Component* component = dynamic_cast<Component*>(&object))
                    if (GameObject* go = component->GetGameObjectPtr())
                        Mark(go->GetInstanceID());
                // The script reference and the managed object's reach come from scripting.
                object.TransferRemapPPtrs(m_Transfer);
                if (gHooks != nullptr && gHooks->markBehaviour != nullptr)
                    gHooks->markBehaviour(object, &MarkThunk, this);
                return;
            }
            object.TransferRemapPPtrs(m_Transfer);
        }

        void Run()
        {
            const double start = GetTimeSinceStartup();
            std::vector<int> ids;
            Object::FindAllDerivedObjects(ClassID_Object, &ids, false);
            const size_t loadedBefore = ids.size();

            for (int id : ids)
            {
                Object* object = Object::FindLoadedObject(id);
                if (object == nullptr)
                    continue;
                const int classID = object->GetClassID();
                bool root = false;
                if (!object->IsPersistent())
                {
                    if (classID == ClassID_GameObject || classID == ClassID_Transform)
                        continue;  // never destroyed here
                    Component* component = object->IsDerivedFrom(ClassID_Component) ? static_cast<Component*>(object) : nullptr;
                    // A script object without a game object is no root by itself and survives only
                    // if something marks it or its hide flags keep it. A component of another
                    // class is a root outright.
                    if (classID == ClassID_MonoBehaviour)
                        root = component != nullptr && component->GetGameObjectPtr() != nullptr;
                    else
                        root = component != nullptr || classID == ClassID_AssetBundle;
                    root = root || (object->GetHideFlags() & kDontSave) != 0;
                }
                else
                    root = classID == ClassID_AssetBundle || (object->GetHideFlags() & kDontSave) != 0;
                m_Index[id] = m_Entries.size();
                m_Entries.push_back(Entry{object, classID, false});
                if (root)
                    MarkIndex(m_Entries.size() - 1);
            }
            const double found = GetTimeSinceStartup();

            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                if (GameManager* manager = GetManagerPtrFromTable(slot))
                    Mark(manager->GetInstanceID());
            if (m_Managed && gHooks != nullptr && gHooks->markStaticRoots != nullptr)
                gHooks->markStaticRoots(&MarkThunk, this);
            // Following waits until the table is complete. Done inside the loop above, it would
            // miss a reference to an object further down the list, because Mark ignores IDs
            // without an entry.
            while (!m_Stack.empty())
            {
                const size_t index = m_Stack.back();
                m_Stack.pop_back();
                Follow(index);
            }
            if (m_Managed && gHooks != nullptr && gHooks->finishMarking != nullptr)
                gHooks->finishMarking();
            const double marked = GetTimeSinceStartup();

            std::vector<int> loadedNow;
            Object::FindAllDerivedObjects(ClassID_Object, &loadedNow, false);
            // An object loaded during marking has no entry, so the sweep cannot consider it. A
            // changed count is reported and the sweep still goes ahead.
            if (loadedNow.size() != loadedBefore)
                ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");

            std::vector<int> doomed;
            std::vector<int> behaviours;
            for (const Entry& entry : m_Entries)
            {
                if (entry.marked)
                    continue;
                doomed.push_back(entry.object->GetInstanceID());
                if (entry.classID == ClassID_MonoBehaviour)
                    behaviours.push_back(entry.object->GetInstanceID());
            }
            // Works from IDs and looks each one up again, because an earlier disable callback may
            // have destroyed the object. All these calls come before the sweep destroys anything.
            for (int id : behaviours)
                if (Object* behaviour = Object::FindLoadedObject(id))
                    if (gHooks != nullptr && gHooks->disableForUnload != nullptr)
                        gHooks->disableForUnload(*behaviour);
            if (!doomed.empty())
                DestroyObjectsByInstanceID(doomed.data(), int(doomed.size()));
            const double deleted = GetTimeSinceStartup();

            if (PersistentManager* pm = GetPersistentManagerPtr())
                pm->UnloadNonDirtyStreams();
            std::vector<int> after;
            Object::FindAllDerivedObjects(ClassID_Object, &after, false);
            const double end = GetTimeSinceStartup();
            // A net figure: 100 objects before and 92 after give 8. Objects created by the
            // callbacks lower it, and a negative result is printed as 0.
            const int gone = int(loadedBefore) - int(after.size());
            PrintConsole("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", gone < 0 ? 0 : gone, int(after.size()));
            // The mapping time is a fixed 0, as the index is built during the find step. The total
            // also covers the stream unloading and the last count, so it can exceed the sum of the
            // parts.
            PrintConsole("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: %f ms)\n\n",
                         (end - start) * 1000.0, (found - start) * 1000.0, 0.0, (marked - found) * 1000.0, (deleted - marked) * 1000.0);
        }

    private:
        bool m_Managed;
        PPtrRemapTransfer m_Transfer;
        std::vector<Entry> m_Entries;
        std::unordered_map<int, size_t> m_Index;
        std::vector<size_t> m_Stack;
    };
}

void SetUnusedAssetsScriptingHooks(const UnusedAssetsScriptingHooks* hooks)
{
    gHooks = hooks;
}

void UnloadUnusedAssets(bool includeManagedReferences)
{
    Collector collector(includeManagedReferences);
    collector.Run();
}
