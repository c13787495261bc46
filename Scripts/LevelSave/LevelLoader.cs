using System;
using System.Collections.Generic;
using VireoEngine;
using LevelRecord = Serialization.LevelSerializer.LevelRecord;
using StoredData = Serialization.LevelSerializer.StoredData;
using StoredItem = Serialization.LevelSerializer.StoredItem;

namespace Serialization
{
    // Restores a binary level record into live game objects behind a fading white overlay.
    public class LevelLoader : LevelLoaderCore<LevelRecord, StoredItem, StoredData>
    {
        protected override List<StoredItem> Items(LevelRecord level) { return level.ObjectRecords; }
        protected override List<StoredData> Components(LevelRecord level) { return level.ComponentRecords; }
        protected override string RootId(LevelRecord level) { return level.SubtreeRoot; }
        protected override string ItemId(StoredItem item) { return item.ObjectId; }
        protected override string ItemName(StoredItem item) { return item.ObjectName; }
        protected override string ItemClass(StoredItem item) { return item.PrefabClass; }
        protected override bool ItemMadeEmpty(StoredItem item) { return item.HasMarker; }
        protected override void SetItemObject(StoredItem item, GameObject go) { item.reserved = go; }
        protected override List<string> ItemPendingIds(StoredItem item) { return item.pending; }
        protected override Dictionary<string, List<string>> ItemChildIds(StoredItem item) { return item.ChildIdsByClass; }
        protected override Dictionary<string, bool> ItemComponentTypes(StoredItem item) { return item.ComponentTypes; }
        protected override bool ItemActive(StoredItem item) { return item.IsActive; }
        protected override bool ItemHasLayerAndTag(StoredItem item) { return item.ApplyLayerAndTag; }
        protected override int ItemLayer(StoredItem item) { return item.LayerIndex; }
        protected override string ItemTag(StoredItem item) { return item.TagName; }
        protected override string ItemParentId(StoredItem item) { return item.ParentId; }
        protected override string DataOwnerId(StoredData data) { return data.OwnerId; }
        protected override string DataType(StoredData data) { return data.ComponentType; }

        protected override void RaiseProgress(string section, float fraction) { LevelSerializer.RaiseProgress(section, fraction); }
        protected override bool CollectionAllowed { get { return LevelSerializer.CollectionAllowed; } }
        protected override Dictionary<string, GameObject> PrefabRegistry { get { return LevelSerializer.Prefabs; } }
        protected override IEnumerable<StoreInformation> ChildIdentities(GameObject go) { return LevelSerializer.ChildIdentities(go); }
        // Already existing stored objects get the restored message as well.
        protected override bool NotifiesExistingObjects { get { return true; } }
        // No counting scope: the core's mode counter keeps its value during the restore.
        protected override IDisposable OpenCountingScope() { return null; }

        protected override void ClearRestoringFlags()
        {
            LevelSerializer.IsRestoring = false;
            LevelCache.Restoring = false;
        }

        // The stored bytes go to a custom packer unchanged, else the core's binary refill.
        protected override void ApplyStoredState(StoredData entry, Component component, Type type)
        {
            IComponentPacker packer;
            if (LevelSerializer.ComponentHandlers.TryGetValue(type, out packer) && packer != null)
                packer.Unpack(entry.Payload, component);
            else
                VireoSerializer.RefillFrom(entry.Payload, component);
            IStoreNotifications notified = component as IStoreNotifications;
            if (notified != null)
                notified.AfterRestore();
        }
    }
}
