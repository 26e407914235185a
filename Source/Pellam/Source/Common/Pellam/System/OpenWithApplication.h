#pragma once

namespace Pellam::System
{
    // Opens a file, a folder or a web address: with its default application when application is null or empty;
    // by showing the folder that holds it when application is "Finder"; else by starting the named application
    // with path as its one argument (or alone when path is empty). Programs are started directly, never through a
    // shell; true when the program exits with status 0. A path that IsOpenableTarget refuses is not handed on.
    bool OpenWithApplication(const char* path, const char* application);

    // As OpenWithApplication, but returns once the program is started, without waiting for it to end: the
    // interface thread never waits for an application or an opener that stays. The program is not a child of the
    // caller (no zombie is left behind); true when it could be started.
    bool StartWithApplication(const char* path, const char* application);

    // An existing file or folder, or an http, https or file address; never a text that a program could read as
    // one of its options (a leading "-").
    bool IsOpenableTarget(const char* path);

    // The program that opens targets with their default application ("xdg-open", looked up in PATH); null goes
    // back to it. Tests point it at a harmless program.
    void SetOpenerProgram(const char* program);
} // namespace Pellam::System
