#pragma once

#include <string>
#include <vector>

// The harness's editor mode: the plug-in's view in a host window of the platform's older toolkit, driven by a script
// of mouse and key events on a virtual clock, with pictures of the host window as the screen would show it.
namespace PluginHarness
{
    struct SEditorOptions
    {
        std::string bundle;
        int type = 0;
        // The screen's backing scale: 1 or 2.
        int scale = 1;
        // A picture of the host window after the script; none when empty.
        std::string snapshot;
        std::string events;
        // The state chunk record after the script and the last picture (on a display, once the host window is
        // closed); none when empty.
        std::string stateOut;
        // Pictures only, even with a display at hand; without it the windows also show on the display DISPLAY
        // names, on the real clock, until the host window is closed.
        bool headless = false;
    };

    // One line of an editor script. Coordinates are points of the plug-in's view, origin at its top left.
    struct SEditorEvent
    {
        int line = 0;
        long long ms = 0;
        // "move", "down", "up", "drag", "rdown", "rup", "wheel", "key", "answer" or "snapshot".
        std::string kind;
        double x = 0;
        double y = 0;
        int delta = 0;
        std::string key;
        unsigned long flags = 0;
        // What "answer" queues for the next modal session.
        std::string text;
        std::string file;
    };

    // Lines "<ms> move|down|up|drag|rdown|rup x y [shift ctrl alt cmd]", "<ms> wheel x y d", "<ms> key K [mods]"
    // (K the characters of one key press, with "\r" Return, "\t" Tab, "\e" Escape, "\s" space, "\\" backslash),
    // "<ms> answer TEXT" (the rest of the line, queued as the next scripted answer of a modal session: a menu, an
    // alert, a panel), "<ms> snapshot F.png"; blank lines and lines starting with '#' are skipped. Times never go
    // back. False with the file's name and line in error for anything else.
    bool ReadEditorScript(const std::string& path, std::vector<SEditorEvent>& events, std::string& error);

    // Runs the editor mode; the process's exit code.
    int RunEditor(const SEditorOptions& options);
} // namespace PluginHarness
