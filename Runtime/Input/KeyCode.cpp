#include "Runtime/Input/KeyCode.h"

#include <functional>
#include <initializer_list>
#include <map>
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    typedef std::map<KeyCode, std::string, std::less<KeyCode>,
                     LabelAllocator<std::pair<const KeyCode, std::string>, kMemPermanent> > KeyToNameMap;
    typedef std::map<std::string, KeyCode, std::less<std::string>,
                     LabelAllocator<std::pair<const std::string, KeyCode>, kMemPermanent> > NameToKeyMap;

    KeyToNameMap* gKeyToName = nullptr;
    NameToKeyMap* gNameToKey = nullptr;
    const std::string kNoName;

    void Name(KeyToNameMap& names, KeyCode key, const std::string& name)
    {
        names[key] = name;
    }

    void NameRun(KeyToNameMap& names, KeyCode first, std::initializer_list<const char*> run)
    {
        KeyCode key = first;
        for (const char* name : run)
            Name(names, key++, name);
    }

    void FillKeyNames(KeyToNameMap& names)
    {
        Name(names, 8, "backspace");
        Name(names, 9, "tab");
        Name(names, 12, "clear");
        Name(names, 13, "return");
        Name(names, 19, "pause");
        Name(names, 27, "escape");
        Name(names, 32, "space");

        // Printable characters name themselves; '%' has no key.
        for (KeyCode key = 33; key <= 64; ++key)
            if (key != 37)
                Name(names, key, std::string(1, char(key)));
        for (KeyCode key = 91; key <= 122; ++key)
            Name(names, key, std::string(1, char(key)));

        Name(names, 127, "delete");
        for (KeyCode key = 160; key <= 255; ++key)
            Name(names, key, FormatString("world %d", key - 160));

        for (KeyCode key = 256; key <= 265; ++key)
            Name(names, key, FormatString("[%d]", key - 256));
        NameRun(names, 266, {"[.]", "[/]", "[*]", "[-]", "[+]", "enter", "equals"});
        NameRun(names, 273, {"up", "down", "right", "left", "insert", "home", "end", "page up", "page down"});
        for (KeyCode key = 282; key <= 296; ++key)
            Name(names, key, FormatString("f%d", key - 281));
        NameRun(names, 300, {"numlock", "caps lock", "scroll lock", "right shift", "left shift", "right ctrl",
                             "left ctrl", "right alt", "left alt", "right cmd", "left cmd", "left super",
                             "right super", "alt gr", "compose", "help", "print screen", "sys req", "break",
                             "menu", "power", "euro", "undo"});

        for (int button = 0; button <= 6; ++button)
            Name(names, kKeyMouse0 + button, FormatString("mouse %d", button));
        for (int button = 0; button < kJoystickButtonsPerJoystick; ++button)
            Name(names, kKeyJoystickButton0 + button, FormatString("joystick button %d", button));
        for (int joystick = 1; joystick <= 11; ++joystick)
            for (int button = 0; button < kJoystickButtonsPerJoystick; ++button)
                Name(names, kKeyJoystickButton0 + kJoystickButtonsPerJoystick * joystick + button,
                     FormatString("joystick %d button %d", joystick, button));
    }
}

void BuildKeyNames()
{
    if (gKeyToName == nullptr)
        gKeyToName = new KeyToNameMap();
    if (gNameToKey == nullptr)
        gNameToKey = new NameToKeyMap();
    gKeyToName->clear();
    FillKeyNames(*gKeyToName);

    gNameToKey->clear();
    for (KeyToNameMap::const_iterator i = gKeyToName->begin(); i != gKeyToName->end(); ++i)
        (*gNameToKey)[i->second] = i->first;
}

void CleanupKeyNames()
{
    delete gKeyToName;
    gKeyToName = nullptr;
    delete gNameToKey;
    gNameToKey = nullptr;
}

const std::string& KeyToString(KeyCode key)
{
    if (gKeyToName == nullptr)
        return kNoName;
    KeyToNameMap::const_iterator found = gKeyToName->find(key);
    return found != gKeyToName->end() ? found->second : kNoName;
}

KeyCode StringToKey(const std::string& name)
{
    if (gNameToKey == nullptr || name.empty())
        return kKeyNone;
    NameToKeyMap::const_iterator found = gNameToKey->find(name);
    return found != gNameToKey->end() ? found->second : kKeyNone;
}
