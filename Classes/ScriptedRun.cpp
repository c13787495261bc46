/*
 * Turns command-line options into a timed script of finger touches, screenshots and a quit, and
 * plays it against the engine's frames. Parsing fills one global script and checks it; the set-up
 * applies the screen size, clock and seed, and the installed frame function counts frames. That
 * counter ties the parts together, as the clock, screenshots, quit and touches are all timed by
 * it. Parsing must come before the other calls, which read the script, and touches must be sent
 * before the counter moves past their frame.
 */
#include "Classes/ScriptedRun.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <SDL.h>

#include "Platform/UIKit/ScreenScale.h"
#include "Platform/UIKit/UIApplication.h"
#include "Platform/UIKit/UIScreen.h"
#include "Platform/UIKit/UIWindow.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Screenshot.h"
#include "Runtime/PlayerLoop/LibEntryPoint.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineRandom.h"
#include "Classes/ShellEngine.h"

namespace
{
    // The finger is held from frame down up to, but not including, frame up. The two flags make
    // each event go out once.
    struct Touch
    {
        int down, up;
        float x, y;
        bool downSent, upSent;
    };
    struct Move
    {
        int frame;
        float x, y;
        bool sent;
    };
    struct Shot
    {
        int frame;
        std::string name;
    };

    // The initial values mean "not given": frames -1 never quits, and a step or screen width of 0
    // leaves the clock or screen alone.
    struct Script
    {
        int frames = -1;
        double fixedStep = 0.0;
        int screenWidth = 0, screenHeight = 0;
        bool seeded = false;
        uint32_t seed = 0;
        std::vector<Touch> touches;
        std::vector<Move> moves;
        std::vector<Shot> shots;
    };

    Script gScript;
    // Frames begun so far; the clock of a fixed-step run reads it.
    int gFramesBegun = 0;

    // Multiplies instead of adding up steps, so rounding errors do not accumulate. The count
    // already includes the running frame: with a step of 0.02, frame 49 sees 50 * 0.02 = 1 second.
    double FixedStepClock()
    {
        return gScript.fixedStep * double(gFramesBegun);
    }

    // Accepts a whole decimal number within low to high, both included; value is untouched on
    // failure. Trailing characters are refused, so "12x" fails.
    bool ReadInt(const char* text, int low, int high, int& value)
    {
        if (text == nullptr || *text == '\0')
            return false;
        char* end = nullptr;
        // strtol reports overflow through errno but does not clear it on success, so an old error
        // would otherwise reject a good number.
        errno = 0;
        const long read = std::strtol(text, &end, 10);
        if (errno != 0 || *end != '\0' || read < low || read > high)
            return false;
        value = int(read);
        return true;
    }

    bool ReadFloat(const char* text, float& value)
    {
        if (text == nullptr || *text == '\0')
            return false;
        char* end = nullptr;
        const double read = std::strtod(text, &end);
        // Text with no number leaves end at its start and fails the first test; "nan", "inf" and
        // overflowing values fail the second.
        if (*end != '\0' || !std::isfinite(read) || std::fabs(read) > 1e6)
            return false;
        value = float(read);
        return true;
    }

    // A plain file name: the documents folder holds it directly.
    bool IsPlainFileName(const std::string& name)
    {
        // Refusing a leading dot rules out "." and "..", and the character list below has no path
        // separators.
        if (name.empty() || name.size() > 200 || name[0] == '.')
            return false;
        for (char c : name)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
                return false;
        return true;
    }

    const int kMaxFrame = 10000000;

    bool ReadSeed(const char* text, uint32_t& value)
    {
        // strtoull accepts a minus sign and negates the result, so without the digit test
        // "-18446744073709551615" would read as seed 1.
        if (text == nullptr || *text < '0' || *text > '9')
            return false;
        char* end = nullptr;
        errno = 0;
        const unsigned long long read = std::strtoull(text, &end, 10);
        if (errno != 0 || *end != '\0' || read > 0xFFFFFFFFull)
            return false;
        value = uint32_t(read);
        return true;
    }

    // The one finger as the mouse: the desktop window's position of a screen point.
    void SendPointer(Uint32 type, float x, float y)
    {
        UIWindow* window = UIWindow::keyWindow();
        if (window == nullptr || window->sdlWindow() == nullptr)
            return;
        UIApplication* application = UIApplication::sharedApplication();
        if (application == nullptr)
            return;
        // Script positions are in points and SDL's in window pixels: at scale 0.5, x = 100 becomes
        // pixel 50.
        const float scale = UIScreen::mainScreen() != nullptr ? UIScreen::mainScreen()->scale() : 1.0f;
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            event.motion.windowID = SDL_GetWindowID(window->sdlWindow());
            event.motion.state = SDL_BUTTON_LMASK;
            event.motion.x = int(std::lround(x * scale));
            event.motion.y = int(std::lround(y * scale));
        }
        else
        {
            event.button.windowID = SDL_GetWindowID(window->sdlWindow());
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.clicks = 1;
            event.button.x = int(std::lround(x * scale));
            event.button.y = int(std::lround(y * scale));
        }
        // Handed over directly instead of through SDL's queue, so the events arrive in the order
        // they are sent here.
        application->HandleEvent(event);
    }
}

bool ParseScriptedRunOptions(int argc, const char* const* argv, std::string& error)
{
    // Starting from defaults keeps a second parse from adding to the first one's touches and
    // shots.
    gScript = Script();
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i];
        // The values each option takes.
        int count = -1;
        if (option == "--frames" || option == "--fixed-step" || option == "--random-seed")
            count = 1;
        else if (option == "--screenshot-at" || option == "--screen-size")
            count = 2;
        else if (option == "--tap-at" || option == "--move-at")
            count = 3;
        else if (option == "--hold-at")
            count = 4;
        if (count < 0)
            continue;
        // The last value sits at i + count, which must be below argc: "--frames" as the final
        // argument fails, since i + 1 equals argc.
        if (i + count >= argc)
        {
            error = option + " needs " + std::to_string(count) + " value(s)";
            return false;
        }
        const char* const* v = argv + i + 1;
        // Steps over the values so that they are not examined as options themselves.
        i += count;
        bool good = true;
        if (option == "--frames")
            good = ReadInt(v[0], 1, kMaxFrame, gScript.frames);
        else if (option == "--fixed-step")
        {
            float step = 0.0f;
            good = ReadFloat(v[0], step) && step > 0.0f && step <= 10.0f;
            // Read again as a double because the float is only for the range check; its rounding
            // error would grow with the frame count in the clock.
            gScript.fixedStep = std::strtod(v[0], nullptr);
        }
        else if (option == "--random-seed")
            good = gScript.seeded = ReadSeed(v[0], gScript.seed);
        else if (option == "--screen-size")
            good = ReadInt(v[0], 16, 8192, gScript.screenWidth) && ReadInt(v[1], 16, 8192, gScript.screenHeight);
        else if (option == "--screenshot-at")
        {
            Shot shot;
            good = ReadInt(v[0], 0, kMaxFrame, shot.frame) && IsPlainFileName(v[1]);
            shot.name = v[1];
            gScript.shots.push_back(shot);
        }
        else if (option == "--move-at")
        {
            Move move = {};
            good = ReadInt(v[0], 0, kMaxFrame, move.frame) && ReadFloat(v[1], move.x) && ReadFloat(v[2], move.y);
            gScript.moves.push_back(move);
        }
        else
        {
            Touch touch = {};
            const bool tap = option == "--tap-at";
            // The order matters: down is read first because a hold's release must be at least down
            // + 1. "--tap-at 30 100 200" gives down 30, up 31 and takes X from v[1]; "--hold-at 30
            // 45 100 200" gives up 45 and takes X from v[2]. The release limit is one above
            // kMaxFrame so that a touch starting on the last allowed frame can still end.
            good = ReadInt(v[0], 0, kMaxFrame, touch.down) &&
                   (tap ? (touch.up = touch.down + 1, true) : ReadInt(v[1], touch.down + 1, kMaxFrame + 1, touch.up)) &&
                   ReadFloat(v[tap ? 1 : 2], touch.x) && ReadFloat(v[tap ? 2 : 3], touch.y);
            gScript.touches.push_back(touch);
        }
        if (!good)
        {
            std::string given;
            for (int k = 0; k < count; ++k)
                given += std::string(k == 0 ? "" : " ") + v[k];
            error = "bad value for " + option + ": '" + given + "'";
            return false;
        }
    }
    // One finger: each touch ends before the next begins, and a move belongs to a touch.
    for (size_t a = 0; a < gScript.touches.size(); ++a)
        for (size_t b = 0; b < gScript.touches.size(); ++b)
            if (a != b && gScript.touches[a].down <= gScript.touches[b].down && gScript.touches[b].down < gScript.touches[a].up)
            {
                // Touches may meet but not overlap: up at 11 and down at 11 is accepted, while two
                // touches down at the same frame are refused.
                error = "the touch down at frame " + std::to_string(gScript.touches[b].down) + " overlaps the one down at frame " +
                        std::to_string(gScript.touches[a].down) + " (one finger)";
                return false;
            }
    for (const Move& move : gScript.moves)
    {
        bool held = false;
        // Both bounds are strict, so a tap, with up = down + 1, has no frame for a move; a hold
        // from 10 to 12 can move only at 11.
        for (const Touch& touch : gScript.touches)
            held = held || (touch.down < move.frame && move.frame < touch.up);
        if (!held)
        {
            error = "--move-at " + std::to_string(move.frame) + ": no finger is held at that frame";
            return false;
        }
    }
    return true;
}

void ApplyScriptedRunSetup()
{
    if (gScript.screenWidth > 0)
    {
        UIScreen::SetMainScreenSize(float(gScript.screenWidth), float(gScript.screenHeight));
        // At scale 1 a point is a pixel, so touch positions match the requested size directly.
        SetMainScreenScale(1.0f);
    }
    if (gScript.fixedStep > 0.0)
        TimeManager::SetClock(&FixedStepClock);
    if (gScript.seeded)
        SeedScriptRandom(gScript.seed);
}

namespace
{
    // Every frame of the engine, the ones of the start-up included.
    int ScriptedPlayerFrame()
    {
        // The count goes up before the engine runs, so the fixed-step clock has already advanced
        // when this frame reads it.
        const int frame = gFramesBegun++;
        for (const Shot& shot : gScript.shots)
            if (frame == shot.frame)
                QueueScreenshot(shot.name, 0);
        // The quit is seen at the end of the frame: the last frame still runs.
        if (gScript.frames > 0 && frame == gScript.frames - 1)
            GetInputManager().SetShouldQuit(true);
        return RunPlayerFrame();
    }

    // Says whether a per-frame hook is needed. Screen size and seed take effect once in the
    // set-up, and a move alone cannot pass parsing, so none of these is tested.
    bool HasScript()
    {
        return gScript.frames > 0 || gScript.fixedStep > 0.0 || !gScript.touches.empty() || !gScript.shots.empty();
    }
}

void InstallScriptedFrames()
{
    if (!HasScript())
        return;
    // Static because its address is handed on and must outlive this call. It copies the current
    // engine so that the other entries stay as they were; only the frame function is replaced.
    static ShellEngine engine;
    engine = GetShellEngine();
    engine.runPlayerFrame = &ScriptedPlayerFrame;
    SetShellEngine(&engine);
}

// Sends what is due in the order down, moves, up. Comparing with <= instead of == lets events
// catch up when frames passed without a call: for a touch from 0 to 1, a first call at frame 3
// sends both down and up.
void SendScriptedTouches()
{
    // The frame about to run; a touch due during the start-up's frames, before the first
    // input is read, goes with the first frame that reads it.
    const int frame = gFramesBegun;
    for (Touch& touch : gScript.touches)
    {
        if (!touch.downSent && touch.down <= frame)
        {
            touch.downSent = true;
            SendPointer(SDL_MOUSEBUTTONDOWN, touch.x, touch.y);
        }
        // The strict bounds match those checked in parsing, and touches do not overlap, so a move
        // belongs to exactly one touch.
        for (Move& move : gScript.moves)
            if (!move.sent && move.frame <= frame && move.frame > touch.down && move.frame < touch.up && touch.downSent && !touch.upSent)
            {
                move.sent = true;
                SendPointer(SDL_MOUSEMOTION, move.x, move.y);
            }
        if (touch.downSent && !touch.upSent && touch.up <= frame)
        {
            // The finger lifts where it was last moved to.
            float x = touch.x, y = touch.y;
            int last = -1;
            // Looks for the latest move by frame, not by option order. A hold from 10 to 20 at (5,
            // 5) with moves at 16 to (90, 5) and at 12 to (50, 5) lifts at (90, 5); without moves
            // it lifts where it went down.
            for (const Move& move : gScript.moves)
                if (move.frame > touch.down && move.frame < touch.up && move.frame > last)
                {
                    last = move.frame;
                    x = move.x;
                    y = move.y;
                }
            touch.upSent = true;
            SendPointer(SDL_MOUSEBUTTONUP, x, y);
        }
    }
}
