using Serialization;
using VireoEngine;

public class RandomValueAssetHolder : MonoBehaviour
{
    public RandomValueAsset asset;

    void Start()
    {
        if (LevelSerializer.IsRestoring)
            return;
        if (asset == null)
            asset = ScriptableObject.CreateInstance<RandomValueAsset>();
    }
}
