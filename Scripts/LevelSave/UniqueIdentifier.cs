using System;
using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

namespace Serialization
{
    // Marks a game object as addressable by the save system through its permanent identifier.
    public class UniqueIdentifier : MonoBehaviour
    {
        public string ObjectIdText = string.Empty;
        public string KindIdText = Guid.NewGuid().ToString();
        public bool restoring;

        static List<UniqueIdentifier> live = new List<UniqueIdentifier>();

        public string ObjectId
        {
            get
            {
                if (this == null || gameObject == null)
                    return ObjectIdText;
                if (!string.IsNullOrEmpty(ObjectIdText))
                    return ObjectIdText;
                ObjectIdText = SaveGameManager.IdOf(gameObject);
                return ObjectIdText;
            }
            set
            {
                ObjectIdText = value;
                SaveGameManager.Current.BindId(gameObject, value);
            }
        }

        public string KindId
        {
            get { return KindIdText; }
            set { KindIdText = string.IsNullOrEmpty(value) ? Guid.NewGuid().ToString() : value; }
        }

        public static List<UniqueIdentifier> LiveIdentifiers
        {
            get
            {
                live = live.FindAll(identifier => identifier != null);
                return live;
            }
            set { live = value; }
        }

        public static GameObject FindByIdOrName(string idOrName)
        {
            GameObject found = SaveGameManager.Current.ObjectWithId(idOrName);
            return found != null ? found : GameObject.Find(idOrName);
        }

        // Destroys the other components of exactly these types on this object.
        protected void DestroyOthers(params Type[] types)
        {
            foreach (UniqueIdentifier other in GetComponents<UniqueIdentifier>())
                if (other != this && Array.IndexOf(types, other.GetType()) >= 0)
                    DestroyImmediate(other);
        }

        protected virtual void Awake()
        {
            DestroyOthers(typeof(UniqueIdentifier));
            SaveGameManager.RunWhenReady(Register);
        }

        void Register()
        {
            if (this == null || gameObject == null)
                return;
            Enlist(this);
            foreach (UniqueIdentifier child in GetComponentsInChildren<UniqueIdentifier>(true))
                if (child != this && !child.gameObject.activeInHierarchy)
                    Enlist(child);
        }

        // The list is searched by reference: the engine's equality would take a component in
        // its tear-down for any destroyed one, and costs an engine call for each element.
        static int IndexInLive(UniqueIdentifier identifier)
        {
            for (int i = 0; i < live.Count; ++i)
                if (ReferenceEquals(live[i], identifier))
                    return i;
            return -1;
        }

        // An inactive child registered by its parent registers once, also when it wakes later.
        static void Enlist(UniqueIdentifier identifier)
        {
            identifier.ObjectIdText = SaveGameManager.IdOf(identifier.gameObject);
            if (IndexInLive(identifier) < 0)
                live.Add(identifier);
        }

        protected virtual void OnDestroy()
        {
            if (live.Count == 0)
                return;
            int index = IndexInLive(this);
            if (index >= 0)
                live.RemoveAt(index);
        }
    }

    // An identifier that also says which of its object's components a saved level stores.
    public class StoreInformation : UniqueIdentifier
    {
        public List<string> ComponentNames = new List<string>();
        public bool KeepEveryComponent = true;

        protected override void Awake()
        {
            base.Awake();
            DestroyOthers(typeof(UniqueIdentifier), typeof(StoreInformation));
        }
    }

    // The identity of a prefab instance: set once it wakes in a scene, so a prefab asset (which
    // never wakes) keeps Awakened false.
    public class PrefabOrigin : StoreInformation
    {
        [SerializeField]
        bool awakened;

        public bool Awakened { get { return awakened; } }

        protected override void Awake()
        {
            awakened = true;
            base.Awake();
            DestroyOthers(typeof(UniqueIdentifier), typeof(StoreInformation), typeof(PrefabOrigin));
        }
    }
}
