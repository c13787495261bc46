#pragma once
// The screen walker's layout check, on the settled screens the walk shot: where the probe saw
// each live button, the battle HUD's parts and the tutorial's panels drawn (ScreenWalkerProbe.h,
// the "rects", "hud", "hudpx" and "tutorial" fields, in screen pixels, y down). On each screen:
// every live button lies wholly on the screen and on no other (a tap area that covers the whole
// screen is neither); each of the HUD's groups stands within a few HUD units of the edges it
// belongs to; a shown tutorial panel's frame lies on the screen. Across the sizes walked: each
// tutorial panel is drawn at one scale against the HUD's, the one it has at 960 x 640 (where the
// interface's design fills the screen; without that size, at the first size walked), and every
// size showed each panel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace towers_test
{
    struct PixelRect
    {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    // "name@x0,y0,x1,y1;..." as names and rectangles, in their order.
    inline std::vector<std::pair<std::string, PixelRect>> ReadRects(const std::string& list)
    {
        std::vector<std::pair<std::string, PixelRect>> rects;
        std::istringstream entries(list);
        for (std::string entry; std::getline(entries, entry, ';');)
        {
            const size_t at = entry.rfind('@');
            PixelRect r;
            if (at == std::string::npos || std::sscanf(entry.c_str() + at + 1, "%lf,%lf,%lf,%lf", &r.x0, &r.y0, &r.x1, &r.y1) != 4)
                continue;
            rects.push_back({entry.substr(0, at), r});
        }
        return rects;
    }

    inline std::string Describe(const PixelRect& r)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "(%.0f,%.0f)-(%.0f,%.0f)", r.x0, r.y0, r.x1, r.y1);
        return text;
    }

    // A tutorial panel the probe saw showing: its kind, its scale against the HUD's, its frame.
    struct TutorialSeen
    {
        std::string kind;
        double scale = 0;
        PixelRect frame;
    };

    // What one settled screen showed where, at one size.
    struct LaidOutScreen
    {
        std::string screen;
        int width = 0, height = 0;
        double hudPixels = 0;
        std::vector<std::pair<std::string, PixelRect>> controls, hud;
        std::vector<TutorialSeen> tutorial;
    };

    inline std::vector<TutorialSeen> ReadTutorial(const std::string& list)
    {
        std::vector<TutorialSeen> seen;
        std::istringstream entries(list);
        for (std::string entry; std::getline(entries, entry, ';');)
        {
            const size_t first = entry.find('@'), second = entry.rfind('@');
            TutorialSeen t;
            if (first == std::string::npos || second == first ||
                std::sscanf(entry.c_str() + second + 1, "%lf,%lf,%lf,%lf", &t.frame.x0, &t.frame.y0, &t.frame.x1, &t.frame.y1) != 4)
                continue;
            t.kind = entry.substr(0, first);
            t.scale = std::strtod(entry.c_str() + first + 1, nullptr);
            seen.push_back(t);
        }
        return seen;
    }

    // A HUD group: the objects two levels under the HUD's root that make it, and the edges it
    // belongs to (-1 the left or bottom one, 1 the right or top one, 0 none) with the most HUD
    // units it may stand from each.
    struct HudGroup
    {
        const char* name;
        std::vector<std::string> parts;
        int horizontal;
        double mostAcross;
        int vertical;
        double mostUp;
    };

    inline const std::vector<HudGroup>& HudGroups()
    {
        static const std::vector<HudGroup> groups = {
            {"the band and its counters",
             {"Battle/Band", "Battle/MoneyIcon", "Battle/Money", "Battle/LivesIcon", "Battle/Lives", "Battle/WaveIcon", "Battle/Wave", "Battle/Timer"}, 0, 0, 1, 24},
            {"the menu, speed and pause buttons", {"Battle/MenuButton", "Battle/PauseButton", "Battle/ResumeButton", "Battle/FastButton", "Battle/NormalButton"}, 1, 32, 1, 24},
            {"the next-wave button", {"Battle/NextWaveButton"}, -1, 40, 1, 96},
            {"the mob notices", {"Tooltips/Notices"}, -1, 24, 1, 160},
            {"the skill bar", {"Skills/Skill0", "Skills/Skill1", "Skills/Skill2"}, -1, 48, -1, 48},
        };
        return groups;
    }

    // Where a HUD group is drawn on a screen: the box of its parts drawn there.
    struct GroupPlace
    {
        const HudGroup* group = nullptr;
        PixelRect box;
        std::string parts;
        int width = 0, height = 0;
        double hudPixels = 1;

        // The HUD units between the group and an edge (-1 left or bottom, 1 right or top) across
        // or up the screen: below 0 it reaches past the edge.
        double Gap(int side, bool across) const
        {
            if (across)
                return (side < 0 ? box.x0 : width - box.x1) / hudPixels;
            return (side < 0 ? height - box.y1 : box.y0) / hudPixels;
        }
    };

    inline std::vector<GroupPlace> GroupPlaces(const LaidOutScreen& s)
    {
        std::vector<GroupPlace> places;
        if (s.hudPixels <= 0)
            return places;
        for (const HudGroup& group : HudGroups())
        {
            GroupPlace place;
            place.group = &group;
            place.width = s.width;
            place.height = s.height;
            place.hudPixels = s.hudPixels;
            for (const auto& part : s.hud)
            {
                if (std::find(group.parts.begin(), group.parts.end(), part.first) == group.parts.end())
                    continue;
                const PixelRect& r = part.second;
                const bool first = place.parts.empty();
                place.box = first ? r : PixelRect{std::min(place.box.x0, r.x0), std::min(place.box.y0, r.y0), std::max(place.box.x1, r.x1), std::max(place.box.y1, r.y1)};
                place.parts += (first ? "" : ", ") + part.first;
            }
            if (!place.parts.empty())
                places.push_back(place);
        }
        return places;
    }

    // A tap area that takes a tap anywhere on the screen (the title's, the loading screen's).
    inline bool CoversScreen(const PixelRect& r, const LaidOutScreen& s)
    {
        return r.x0 <= 0 && r.y0 <= 0 && r.x1 >= s.width && r.y1 >= s.height;
    }

    inline bool OnScreen(const PixelRect& r, const LaidOutScreen& s, double slack = 1)
    {
        return r.x0 >= -slack && r.y0 >= -slack && r.x1 <= s.width + slack && r.y1 <= s.height + slack;
    }

    // The faults of one screen, each keyed by what it is about (so a screen shot again adds no
    // second copy): the key and the text.
    inline std::vector<std::pair<std::string, std::string>> LayoutFaults(const LaidOutScreen& s)
    {
        std::vector<std::pair<std::string, std::string>> faults;
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
        const std::string on = " on " + s.screen;
        std::vector<const std::pair<std::string, PixelRect>*> placed;
        for (const auto& control : s.controls)
        {
            if (CoversScreen(control.second, s))
                continue;
            if (!OnScreen(control.second, s))
                faults.push_back({"off " + control.first, size + ": " + control.first + " lies partly off the " + size + " screen at " +
                                                              Describe(control.second) + on});
            for (const auto* other : placed)
            {
                const PixelRect &a = control.second, &b = other->second;
                if (std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 1 && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 1)
                    faults.push_back({"overlap " + other->first + " " + control.first, size + ": " + other->first + " at " + Describe(b) +
                                                                                           " and " + control.first + " at " + Describe(a) + " overlap" + on});
            }
            placed.push_back(&control);
        }
        for (const GroupPlace& place : GroupPlaces(s))
        {
            const HudGroup& group = *place.group;
            const auto judge = [&](int side, bool across, double most, const char* edge) {
                const double gap = place.Gap(side, across);
                if (side == 0 || (gap >= -0.5 && gap <= most))
                    return;
                char text[160];
                std::snprintf(text, sizeof(text), " stands %.0f HUD units from the %s edge (at most %.0f, and on the screen): ", gap, edge, most);
                faults.push_back({std::string("hud ") + group.name + edge, size + ": " + group.name + " (" + place.parts + ")" + text + Describe(place.box) + on});
            };
            judge(group.horizontal, true, group.mostAcross, group.horizontal < 0 ? "left" : "right");
            judge(group.vertical, false, group.mostUp, group.vertical < 0 ? "bottom" : "top");
        }
        for (const TutorialSeen& panel : s.tutorial)
            if (!OnScreen(panel.frame, s))
                faults.push_back({"tutorial off " + panel.kind, size + ": the tutorial's " + panel.kind + " frame lies partly off the " + size +
                                                                    " screen at " + Describe(panel.frame) + on});
        return faults;
    }

    // The scale of each tutorial panel against the HUD's at one size: each kind's scales seen.
    using TutorialScales = std::map<std::string, std::set<double>>;

    inline void AddTutorialScales(const LaidOutScreen& s, TutorialScales& scales)
    {
        for (const TutorialSeen& panel : s.tutorial)
            scales[panel.kind].insert(panel.scale);
    }

    // Each size's tutorial panels drawn at the scale they have against the HUD at the reference
    // size, within a hundredth; the kinds every size must have shown.
    inline std::vector<std::string> TutorialScaleFaults(const std::vector<std::pair<std::string, TutorialScales>>& sizes, const std::string& reference,
                                                        const std::vector<std::string>& kinds)
    {
        std::vector<std::string> faults;
        const TutorialScales* known = nullptr;
        for (const auto& size : sizes)
            if (size.first == reference)
                known = &size.second;
        for (const auto& size : sizes)
            for (const std::string& kind : kinds)
            {
                const auto seen = size.second.find(kind);
                if (seen == size.second.end())
                {
                    faults.push_back(size.first + ": the walk never saw the tutorial's " + kind + " showing");
                    continue;
                }
                const auto wanted = known != nullptr ? known->find(kind) : size.second.end();
                if (known == nullptr || wanted == known->end())
                    continue;
                const double at = *wanted->second.begin();
                for (double scale : seen->second)
                    if (std::fabs(scale / at - 1) > 0.01)
                    {
                        char text[240];
                        std::snprintf(text, sizeof(text),
                                      ": the tutorial's %s is drawn at %.4f of the HUD's scale, at %s at %.4f: %.2f times its size beside the HUD there",
                                      kind.c_str(), scale, reference.c_str(), at, scale / at);
                        faults.push_back(size.first + text);
                    }
            }
        return faults;
    }
}
