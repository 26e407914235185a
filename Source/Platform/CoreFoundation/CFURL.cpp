#include "Platform/CoreFoundation/CFURL.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pellam::Platform::CoreFoundation
{
    namespace
    {
        constexpr long long kURLLargestReadableFile = 256LL << 20;
    } // namespace

    bool CURL::IsEqualTo(const CTypeObject& other) const
    {
        const auto& url = static_cast<const CURL&>(other);
        return m_Path == url.m_Path && m_IsDirectory == url.m_IsDirectory;
    }

    CFURLRef CFURLCreateWithFileSystemPath(CFStringRef path, CFURLPathStyle style, bool isDirectory)
    {
        if (path == nullptr || style != kCFURLPOSIXPathStyle)
            return nullptr;
        const std::string& text = path->GetUTF8();
        return CFURLCreateFromFileSystemRepresentation(reinterpret_cast<const UInt8*>(text.data()),
                                                       static_cast<CFIndex>(text.size()), isDirectory);
    }

    CFURLRef CFURLCreateFromFileSystemRepresentation(const UInt8* path, CFIndex length, bool isDirectory)
    {
        if (path == nullptr || length <= 0)
            return nullptr;
        std::string text(reinterpret_cast<const char*>(path), static_cast<std::size_t>(length));
        if (text.find('\0') != std::string::npos || !CFStringIsValidUTF8(text.data(), text.size()))
            return nullptr;
        return new CURL(std::move(text), isDirectory);
    }

    bool CFURLGetFileSystemRepresentation(CFURLRef url, bool, UInt8* buffer, CFIndex bufferSize)
    {
        if (url == nullptr || buffer == nullptr || bufferSize <= 0)
            return false;
        const std::string& path = url->GetPath();
        if (path.size() >= static_cast<std::size_t>(bufferSize))
            return false;
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return true;
    }

    CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style)
    {
        if (url == nullptr || style != kCFURLPOSIXPathStyle)
            return nullptr;
        return CFStringCreateWithCString(url->GetPath().c_str(), kCFStringEncodingUTF8);
    }

    CFTypeID CFURLGetTypeID()
    {
        return kCFURLTypeID;
    }

    bool CFURLCreateDataAndPropertiesFromResource(CFURLRef url, CFDataRef* data, SInt32* errorCode)
    {
        if (data != nullptr)
            *data = nullptr;
        const auto fail = [errorCode](SInt32 code) {
            if (errorCode != nullptr)
                *errorCode = code;
            return false;
        };
        if (url == nullptr || data == nullptr)
            return fail(-50);
        const int file = open(url->GetPath().c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return fail(-10);
        struct stat status = {};
        if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kURLLargestReadableFile)
        {
            close(file);
            return fail(-11);
        }
        std::vector<UInt8> bytes(static_cast<std::size_t>(status.st_size));
        std::size_t done = 0;
        while (done < bytes.size())
        {
            const ssize_t got = read(file, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        close(file);
        if (done != bytes.size())
            return fail(-12);
        *data = CFDataCreate(bytes.data(), static_cast<CFIndex>(bytes.size()));
        if (errorCode != nullptr)
            *errorCode = 0;
        return true;
    }

    bool CFURLWriteDataAndPropertiesToResource(CFURLRef url, CFDataRef data, SInt32* errorCode)
    {
        const auto fail = [errorCode](SInt32 code) {
            if (errorCode != nullptr)
                *errorCode = code;
            return false;
        };
        if (url == nullptr || data == nullptr || url->IsDirectory())
            return fail(-50);
        // Written beside the file and renamed over it, so that a failed write never leaves half a file.
        const std::string& path = url->GetPath();
        std::string temporary = path + ".XXXXXX";
        const int file = mkstemp(temporary.data());
        if (file < 0)
            return fail(-13);
        const std::vector<UInt8>& bytes = data->GetBytes();
        std::size_t done = 0;
        bool written = true;
        while (done < bytes.size())
        {
            const ssize_t put = write(file, bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
            {
                written = false;
                break;
            }
            done += static_cast<std::size_t>(put);
        }
        if (fchmod(file, 0644) != 0)
            written = false;
        if (close(file) != 0)
            written = false;
        if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
        {
            unlink(temporary.c_str());
            return fail(-14);
        }
        if (errorCode != nullptr)
            *errorCode = 0;
        return true;
    }
} // namespace Pellam::Platform::CoreFoundation
