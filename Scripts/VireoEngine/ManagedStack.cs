using System.Collections;

namespace VireoEngine
{
    // The runtime's stack of object references under the engine's own name; the GUI keeps its
    // open scroll views on one.
    internal class ManagedStack : Stack
    {
        public ManagedStack()
        {
        }
    }
}
