using System;
using System.Collections.Generic;
using VireoEngine;
using LevelSnapshot = Serialization.JSONLevelSerializer.LevelSnapshot;
using StoredData = Serialization.JSONLevelSerializer.StoredData;
using StoredItem = Serialization.JSONLevelSerializer.StoredItem;

namespace Serialization
{
    // Restores a saved level snapshot into live game objects behind a fading white overlay.
    public class JSONLevelLoader : LevelLoaderCore<LevelSnapshot, StoredItem, StoredData>
    {
        protected override List<StoredItem> Items(LevelSnapshot level) { return level.storedItems; }
        protected override List<StoredData> Components(LevelSnapshot level) { return level.storedObjectNames; }
        protected override string RootId(LevelSnapshot level) { return level.rootIdentifier; }
        protected override string ItemId(StoredItem item) { return item.identifier; }
        protected override string ItemName(StoredItem item) { return item.name; }
        protected override string ItemClass(StoredItem item) { return item.classId; }
        protected override bool ItemMadeEmpty(StoredItem item) { return item.createEmptyObject; }
        protected override void SetItemObject(StoredItem item, GameObject go) { item.gameObject = go; }
        protected override List<string> ItemPendingIds(StoredItem item) { return item.pendingObjects; }
        protected override Dictionary<string, List<string>> ItemChildIds(StoredItem item) { return item.children; }
        protected override Dictionary<string, bool> ItemComponentTypes(StoredItem item) { return item.components; }
        protected override bool ItemActive(StoredItem item) { return item.active; }
        protected override bool ItemHasLayerAndTag(StoredItem item) { return item.hasLayerAndTag; }
        protected override int ItemLayer(StoredItem item) { return item.layer; }
        protected override string ItemTag(StoredItem item) { return item.tag; }
        protected override string ItemParentId(StoredItem item) { return item.parentIdentifier; }
        protected override string DataOwnerId(StoredData data) { return data.name; }
        protected override string DataType(StoredData data) { return data.type; }

        protected override void RaiseProgress(string section, float fraction) { JSONLevelSerializer.RaiseProgress(section, fraction); }
        protected override bool CollectionAllowed { get { return JSONLevelSerializer.ShouldCollect; } }
        protected override Dictionary<string, GameObject> PrefabRegistry { get { return JSONLevelSerializer.AllPrefabs; } }
        protected override IEnumerable<StoreInformation> ChildIdentities(GameObject go) { return JSONLevelSerializer.GetChildStoreInformation(go); }
        // Only the objects the restore creates get the restored message.
        protected override bool NotifiesExistingObjects { get { return false; } }
        protected override IDisposable OpenCountingScope() { return new JSONModeScope(); }
        protected override void ClearRestoringFlags() { JSONLevelSerializer.IsDeserializing = false; }

        // A custom packer gets the bytes behind the stored Base64, else the core's JSON refill.
        protected override void ApplyStoredState(StoredData entry, Component component, Type type)
        {
            IComponentPacker packer;
            if (JSONLevelSerializer.CustomSerializers.TryGetValue(type, out packer) && packer != null)
                JSONLevelSerializer.UnpackBytes(packer, Convert.FromBase64String(entry.data), component);
            else
                VireoSerializer.JSONRefillFrom(entry.data, component);
        }
    }
}
