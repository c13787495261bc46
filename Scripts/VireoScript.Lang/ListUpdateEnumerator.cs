using System.Collections;

namespace VireoScript.Lang
{
    // Walks a list and lets the loop write a new value into the element it is at.
    public class ListUpdateEnumerator : IEnumerator
    {
        IList m_List;
        int m_Current = -1;

        public ListUpdateEnumerator(IList list)
        {
            m_List = list;
        }

        public void Reset()
        {
            m_Current = -1;
        }

        public bool MoveNext()
        {
            m_Current = checked(m_Current + 1);
            return m_Current < m_List.Count;
        }

        public object Current
        {
            get { return m_List[m_Current]; }
        }

        public void Update(object newValue)
        {
            m_List[m_Current] = newValue;
        }
    }
}
