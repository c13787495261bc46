using VireoEngine;
using Object = VireoEngine.Object;

// Equips its character once with randomly rolled items of the inventory example's catalogs,
// then removes itself. An id holds the catalog's id in its upper 16 bits and the item's own id
// in the lower 16.
public class StarterGear : MonoBehaviour
{
    public const string UnknownItemWarning = "No catalog holds the starter item ";

    public int[] itemIds;

    void Start()
    {
        if (itemIds != null && itemIds.Length > 0)
        {
            InvLoadout loadout = GetComponent<InvLoadout>();
            if (loadout == null)
                loadout = gameObject.AddComponent<InvLoadout>();
            foreach (int id in itemIds)
            {
                InvItemTemplate template = InvCatalog.LookupById(id);
                if (template == null)
                {
                    Debug.LogWarning(UnknownItemWarning + id);
                    continue;
                }
                InvItem item = new InvItem(id, template);
                item.grade = (InvItemGrade)Random.Range(0, 12);
                item.level = UIKitTools.RandomRangeInclusive(template.minLevel, template.maxLevel);
                loadout.Wear(item);
            }
        }
        Object.Destroy(this);
    }
}
