#include "Pellam/GUI/OSXRuntime/OSXClipboardFunctions.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/GUI/OSXRuntime/OSXConversions.h"
#include "Platform/CoreFoundation/CFURL.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Pellam::GUI::OSXGUIUtils
{
    namespace
    {
        namespace CF = Platform::CoreFoundation;

        struct CReleaseCF
        {
            void operator()(CF::CFTypeRef object) const { CF::CFRelease(object); }
        };
        template <class T> using TOwnedCF = std::unique_ptr<std::remove_pointer_t<T>, CReleaseCF>;

        char* CopyText(const char* text, std::size_t length)
        {
            char* copy = new char[length + 1];
            std::memcpy(copy, text, length);
            copy[length] = '\0';
            return copy;
        }

        // A file URL as a file here: no scheme at all (a relative reference), or "file" with no host but the
        // local one.
        bool IsLocalFileURL(CF::CFURLRef url)
        {
            const TOwnedCF<CF::CFStringRef> scheme(CF::CFURLCopyScheme(url));
            if (scheme == nullptr)
                return true;
            if (scheme->GetUTF8() != "file")
                return false;
            const TOwnedCF<CF::CFStringRef> host(CF::CFURLCopyHostName(url));
            return host == nullptr || host->GetUTF8() == "localhost";
        }
    } // namespace

    const char* GetTextType()
    {
        return "public.utf8-plain-text";
    }

    bool HasText(const System::IClipboard& clipboard)
    {
        return clipboard.HasType(GetTextType());
    }

    bool SetText(System::IClipboard& clipboard, const char* text)
    {
        if (text == nullptr)
            return false;
        const std::size_t length = std::strlen(text);
        if (length >= 0x7FFFFFFF)
            return false;
        return clipboard.SetData(text, static_cast<int>(length) + 1, GetTextType());
    }

    bool GetText(const System::IClipboard& clipboard, char*& out)
    {
        out = nullptr;
        const std::unique_ptr<Core::IConstBuffer> buffer(clipboard.GetData(GetTextType()));
        if (buffer == nullptr)
            return false;
        const int size = buffer->GetSize();
        if (size > 0 && buffer->GetData() != nullptr)
            out = CopyText(static_cast<const char*>(buffer->GetData()), static_cast<std::size_t>(size));
        return true;
    }

    const char* GetFileType()
    {
        return "public.file-url";
    }

    bool HasFile(const System::IClipboard& clipboard)
    {
        return clipboard.HasType(GetFileType());
    }

    bool SetFile(System::IClipboard& clipboard, const char* path)
    {
        if (path == nullptr)
            return false;
        const TOwnedCF<CF::CFStringRef> text(CF::CFStringCreateWithCString(path, CF::kCFStringEncodingUTF8));
        if (text == nullptr)
            return false;
        const TOwnedCF<CF::CFURLRef> url(
            CF::CFURLCreateWithFileSystemPath(text.get(), CF::kCFURLPOSIXPathStyle, false));
        Core::CCharString urlText;
        if (url == nullptr || !CFStringToCharString(CF::CFURLGetString(url.get()), urlText))
            return false;
        return clipboard.SetData(urlText.GetCString(), urlText.GetLength() + 1, GetFileType());
    }

    bool GetFile(const System::IClipboard& clipboard, char*& out)
    {
        out = nullptr;
        const std::unique_ptr<Core::IConstBuffer> buffer(clipboard.GetData(GetFileType()));
        if (buffer == nullptr || buffer->GetSize() <= 0 || buffer->GetData() == nullptr)
            return false;
        const auto* bytes = static_cast<const char*>(buffer->GetData());
        const std::size_t size = static_cast<std::size_t>(buffer->GetSize());
        const std::size_t length = static_cast<std::size_t>(std::find(bytes, bytes + size, '\0') - bytes);
        const TOwnedCF<CF::CFStringRef> text(CF::CFStringCreateWithBytes(
            reinterpret_cast<const CF::UInt8*>(bytes), static_cast<CF::CFIndex>(length), CF::kCFStringEncodingUTF8));
        if (text == nullptr)
            return false;
        const TOwnedCF<CF::CFURLRef> url(CF::CFURLCreateWithString(CF::kCFAllocatorDefault, text.get(), nullptr));
        if (url == nullptr || !IsLocalFileURL(url.get()))
            return false;
        const TOwnedCF<CF::CFStringRef> path(CF::CFURLCopyFileSystemPath(url.get(), CF::kCFURLPOSIXPathStyle));
        Core::CCharString converted;
        if (path == nullptr || !CFStringToCharString(path.get(), converted))
            return false;
        out = converted.Duplicate();
        return true;
    }

    const char* GetWideTextType()
    {
        return "";
    }

    bool HasWideText(const System::IClipboard&)
    {
        return false;
    }

    bool SetWideText(System::IClipboard&, const char16_t*)
    {
        return false;
    }

    bool GetWideText(const System::IClipboard&, char16_t*& out)
    {
        out = nullptr;
        return false;
    }
} // namespace Pellam::GUI::OSXGUIUtils
