using System.Runtime.InteropServices;

namespace VireoEngine
{
    // The direction is stored normalised; there are no setters to break that.
    [StructLayout(LayoutKind.Sequential)]
    public struct Ray
    {
        Vector3 m_Origin;
        Vector3 m_Direction;

        public Ray(Vector3 origin, Vector3 direction)
        {
            m_Origin = origin;
            m_Direction = direction.normalized;
        }

        public Vector3 origin { get { return m_Origin; } }
        public Vector3 direction { get { return m_Direction; } }

        public Vector3 GetPoint(float distance)
        {
            return m_Origin + m_Direction * distance;
        }

        public override string ToString()
        {
            return FormatHelper.Format("Origin: {0}, Dir: {1}", new object[] { m_Origin, m_Direction });
        }
    }
}
