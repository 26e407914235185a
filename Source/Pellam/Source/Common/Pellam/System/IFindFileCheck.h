#pragma once

namespace Pellam::System
{
    // A caller's test of the entries met by FindFile and FindFolder.
    class IFindFileCheck
    {
    public:
        // True when the entry called name inside folderPath is the one sought.
        virtual bool Check(const char* folderPath, const char* name) = 0;
        virtual ~IFindFileCheck() = default;
    };
} // namespace Pellam::System
