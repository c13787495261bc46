using System;
using System.Collections.Generic;
using VireoEngine;

namespace Serialization
{
    // Marks an object whose scripts are told before its level is stored.
    public class SaveNotifyMarker : MonoBehaviour
    {
    }

    // Marks an object that is stored even without a store information of its own.
    public class ForceStoreMarker : MonoBehaviour
    {
    }

    // A store information that also gives its object the pre-store notification.
    public class ExtendedStoreInformation : StoreInformation
    {
        static Predicate<ForceStoreMarker> withoutIdentifier;

        protected override void Awake()
        {
            base.Awake();
            if (GetComponent<SaveNotifyMarker>() == null)
                gameObject.AddComponent<SaveNotifyMarker>();
        }

        // Before a tree is captured, every object in it that must be stored gets an identifier.
        public static void AddIdentifiersToTree(GameObject go)
        {
            if (withoutIdentifier == null)
                withoutIdentifier = marker => marker.GetComponent<UniqueIdentifier>() == null;
            List<ForceStoreMarker> found = new List<ForceStoreMarker>(go.GetComponentsInChildren<ForceStoreMarker>(true));
            foreach (ForceStoreMarker marker in found.FindAll(withoutIdentifier))
                marker.gameObject.AddComponent<StoreInformation>();
        }
    }
}
