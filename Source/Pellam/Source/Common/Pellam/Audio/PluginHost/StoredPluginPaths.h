#pragma once

#include <string>
#include <vector>

namespace Pellam::Core
{
    class IMessageLog;
} // namespace Pellam::Core

namespace Pellam::Audio::PluginHost
{
    // A saved state or preset is data, and must not choose which code the process runs. A plug-in path read from
    // one is loaded only when the file, links resolved, lies inside one of the plug-in folders of its format (each
    // folder resolved too), or is a file this process has loaded already: one the user picked (which may lie
    // anywhere), so that copies of a slot made through its saved form (undo, capture) load it again. A file
    // replaced since it was loaded is another file.
    bool IsLoadableStoredPluginPath(const char* path, const std::vector<std::string>& folders);

    // Remembers the file at path as loaded by this process.
    void AdmitLoadedPluginPath(const char* path);

    // Where refused paths are reported: a message log of the process, settable (null, the default, writes them to
    // the standard error stream). Answers the previous log. The log is called on the loading thread.
    Core::IMessageLog* SetStoredPluginPathLog(Core::IMessageLog* log);

    // Reports, as a warning naming the path, that a stored plug-in path was not loaded.
    void ReportRefusedPluginPath(const char* path);
} // namespace Pellam::Audio::PluginHost
