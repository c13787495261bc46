using VireoEngine;

namespace VireoTests
{
    // A script component whose Update does nothing, so a frame's cost is the engine's dispatch.
    public class EmptyUpdate : MonoBehaviour
    {
        void Update() { }
    }

    // A script component whose Update does a small vector computation (a velocity step with
    // gravity), the per-object work of the 1,000-script frame.
    public class VectorUpdate : MonoBehaviour
    {
        static readonly Vector3 s_Gravity = new Vector3(0f, -9.81f, 0f);
        Vector3 m_Position = new Vector3(1f, 2f, 3f);
        Vector3 m_Velocity = new Vector3(0.5f, -0.25f, 0.125f);

        public Vector3 position { get { return m_Position; } }

        void Update()
        {
            m_Velocity += s_Gravity * 0.016f;
            m_Position += m_Velocity * 0.016f;
        }
    }
}
