using VireoEngine;

namespace VireoTests
{
    // A script component whose Update does nothing, so a frame's cost is the engine's dispatch.
    public class EmptyUpdate : MonoBehaviour
    {
        void Update() { }
    }
}
