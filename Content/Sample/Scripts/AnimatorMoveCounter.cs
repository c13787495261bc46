using VireoEngine;

// Takes the animator's root motion: counts the calls and leaves the transform where it is.
public class AnimatorMoveCounter : MonoBehaviour
{
    public int calls;

    void OnAnimatorMove()
    {
        ++calls;
    }
}
