using VireoEngine;

public enum UIInputFilterRule
{
    AnyText = 0,
    WholeNumber = 1,
    DecimalNumber = 2,
    LettersAndDigits = 3,
    LowercaseId = 4,
    PersonName = 5
}

// Restricts what can be typed into the text input beside it: numbers, letters and digits,
// lower-case identifiers, or names with automatic capitals. ASCII only.
public class UIInputFilter : MonoBehaviour
{
    const string DecimalMark = ".";
    const string ApostropheMark = "'";

    public UIInputFilterRule rule = UIInputFilterRule.AnyText;

    void Start()
    {
        UITextInput input = GetComponent<UITextInput>();
        if (input != null)
            input.characterFilter = Filter;
    }

    static bool Digit(char ch) { return ch >= '0' && ch <= '9'; }
    static bool Lower(char ch) { return ch >= 'a' && ch <= 'z'; }
    static bool Upper(char ch) { return ch >= 'A' && ch <= 'Z'; }

    public char Filter(string text, char ch)
    {
        if (rule == UIInputFilterRule.AnyText || !enabled)
            return ch;
        if (text == null)
            text = string.Empty;
        switch (rule)
        {
            case UIInputFilterRule.WholeNumber:
                if (Digit(ch) || (ch == '-' && text.Length == 0))
                    return ch;
                return (char)0;
            case UIInputFilterRule.DecimalNumber:
                if (Digit(ch) || (ch == '-' && text.Length == 0))
                    return ch;
                if (ch == '.' && !text.Contains(DecimalMark))
                    return ch;
                return (char)0;
            case UIInputFilterRule.LettersAndDigits:
                return Upper(ch) || Lower(ch) || Digit(ch) ? ch : (char)0;
            case UIInputFilterRule.LowercaseId:
                if (Upper(ch))
                    return (char)(ch + 32);
                return Lower(ch) || Digit(ch) ? ch : (char)0;
            case UIInputFilterRule.PersonName:
            {
                char last = text.Length > 0 ? text[text.Length - 1] : ' ';
                if (Lower(ch))
                    return last == ' ' ? (char)(ch - 32) : ch;
                if (Upper(ch))
                    return last == ' ' || last == '\'' ? ch : (char)(ch + 32);
                if (ch == '\'')
                    return last == ' ' || last == '\'' || text.Contains(ApostropheMark) ? (char)0 : ch;
                if (ch == ' ')
                    return last == ' ' || last == '\'' ? (char)0 : ch;
                return (char)0;
            }
        }
        return ch;
    }
}
