using VireoEngine;

// Counts the animator's IK callbacks: those for layer 0 and those for any other layer.
public class AnimatorIKCounter : MonoBehaviour
{
    public int baseLayerCalls;
    public int otherCalls;

    void OnAnimatorIK(int layerIndex)
    {
        if (layerIndex == 0)
            ++baseLayerCalls;
        else
            ++otherCalls;
    }
}
