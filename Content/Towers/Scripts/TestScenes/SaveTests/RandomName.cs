using Serialization;
using VireoEngine;

public class RandomName : MonoBehaviour
{
    void Start()
    {
        if (LevelSerializer.IsRestoring)
            return;
        gameObject.name = Random.Range(0, 100000).ToString();
    }
}
