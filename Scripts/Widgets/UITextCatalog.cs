using System.Collections.Generic;
using VireoEngine;
using Object = VireoEngine.Object;

// The kit's localisation store, one per game: the key-to-text table of the current language,
// read from a key = value text asset listed here or found among the resources by its name.
// The language is remembered in a preference, and every load tells the screen roots'
// hierarchies with OnUILocalize so each localised widget fetches its text again.
public class UITextCatalog : MonoBehaviour
{
    public const string DefaultStartingLanguage = "English";
    public const string TextCatalogLanguageKey = "Language";
    public const string TextCatalogKeySuffix = "_Mobile";
    public const string TextCatalogHostName = "UITextCatalog";
    public const string LocalizeMessage = "OnUILocalize";

    public string startingLanguage = DefaultStartingLanguage;
    public TextAsset[] languages;
    Dictionary<string, string> table = new Dictionary<string, string>(System.StringComparer.Ordinal);
    string currentLanguage;

    static UITextCatalog instance;

    public static bool HasShared { get { return instance != null; } }

    public static UITextCatalog Shared
    {
        get
        {
            if (instance != null)
                return instance;
            instance = Object.FindObjectOfType(typeof(UITextCatalog)) as UITextCatalog;
            if (instance != null)
                return instance;
            GameObject host = new GameObject(TextCatalogHostName);
            Object.DontDestroyOnLoad(host);
            return host.AddComponent<UITextCatalog>();
        }
    }

    public Dictionary<string, string> Table { get { return table; } }

    public string ActiveLanguage
    {
        get { return currentLanguage; }
        set
        {
            if (currentLanguage == value)
                return;
            startingLanguage = value;
            if (!string.IsNullOrEmpty(value))
            {
                if (languages != null)
                    foreach (TextAsset asset in languages)
                        if (asset != null && asset.name == value)
                        {
                            LoadLanguage(asset);
                            return;
                        }
                TextAsset found = Resources.Load(value, typeof(TextAsset)) as TextAsset;
                if (found != null)
                {
                    LoadLanguage(found);
                    return;
                }
            }
            table.Clear();
            PlayerPrefs.DeleteKey(TextCatalogLanguageKey);
        }
    }

    public void LoadLanguage(TextAsset asset)
    {
        if (asset == null)
            return;
        currentLanguage = asset.name;
        PlayerPrefs.SetString(TextCatalogLanguageKey, currentLanguage);
        table = new UITextAssetReader(asset).ReadKeyValueTable();
        UIScreenRoot.BroadcastToAll(LocalizeMessage, this);
    }

    public string Lookup(string key)
    {
        if (key == null)
            return null;
        string text;
        if (table.TryGetValue(key + TextCatalogKeySuffix, out text))
            return text;
        return table.TryGetValue(key, out text) ? text : key;
    }

    public static string Translate(string key)
    {
        UITextCatalog catalog = Shared;
        return catalog != null ? catalog.Lookup(key) : key;
    }

    void Awake()
    {
        if (instance != null && instance != this)
        {
            Object.Destroy(gameObject);
            return;
        }
        instance = this;
        Object.DontDestroyOnLoad(gameObject);
        ActiveLanguage = PlayerPrefs.GetString(TextCatalogLanguageKey, startingLanguage);
        if (string.IsNullOrEmpty(currentLanguage) && languages != null && languages.Length > 0 && languages[0] != null)
            ActiveLanguage = languages[0].name;
    }

    void OnEnable()
    {
        if (instance == null)
            instance = this;
    }

    void OnDestroy()
    {
        if (instance == this)
            instance = null;
    }
}
