#include "Pellam/System/PathUtils.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace Pellam::System
{
    using Pellam::Core::CCharString;

    namespace
    {
        char* NewText(std::string_view text)
        {
            char* copy = new char[text.size() + 1];
            if (!text.empty())
                std::memcpy(copy, text.data(), text.size());
            copy[text.size()] = '\0';
            return copy;
        }

        std::string_view View(const CCharString& path)
        {
            return std::string_view(path.GetCString(), static_cast<std::size_t>(path.GetLength()));
        }

        void Store(CCharString& path, const std::string& text)
        {
            path.Set(text.c_str(), false);
        }

        std::string Normalized(std::string_view source)
        {
            std::string text(source);
            for (char& c : text)
            {
                if (c == '\\')
                    c = '/';
            }
            while (text.size() > 1 && text.back() == '/')
                text.pop_back();
            if (text.find('.') == std::string::npos && text.find("//") == std::string::npos)
                return text;

            std::vector<std::string_view> components;
            std::string_view rest(text);
            for (;;)
            {
                const std::size_t slash = rest.find('/');
                components.push_back(rest.substr(0, slash));
                if (slash == std::string_view::npos)
                    break;
                rest.remove_prefix(slash + 1);
            }

            // A ".." cancels the nearest real component before it, unless a ".." stands in between.
            constexpr std::string_view dot = ".";
            for (std::size_t i = 1; i < components.size(); ++i)
            {
                if (components[i] != "..")
                    continue;
                for (std::size_t j = i; j-- > 0;)
                {
                    if (components[j] == "..")
                        break;
                    if (components[j].empty() || components[j] == dot)
                        continue;
                    components[j] = dot;
                    components[i] = dot;
                    break;
                }
            }

            std::string result = text[0] == '/' ? "/" : "";
            bool first = true;
            for (const std::string_view component : components)
            {
                if (component.empty() || component == dot)
                    continue;
                if (!first)
                    result += '/';
                result += component;
                first = false;
            }
            return result;
        }

        // The component after the last "/", trailing "/" ignored; empty when there is none.
        std::string_view FileNameOf(std::string_view path)
        {
            while (!path.empty() && path.back() == '/')
                path.remove_suffix(1);
            const std::size_t slash = path.rfind('/');
            return slash == std::string_view::npos ? path : path.substr(slash + 1);
        }
    } // namespace

    void NormalizePath(CCharString& path)
    {
        Store(path, Normalized(View(path)));
    }

    void ToForwardSlashes(CCharString& path)
    {
        char* text = path.GetBuffer();
        for (int i = 0; i < path.GetLength(); ++i)
        {
            if (text[i] == '\\')
                text[i] = '/';
        }
    }

    bool IsAbsolutePath(const CCharString& path)
    {
        return path.GetLength() > 0 && path[0] == '/';
    }

    void EnsureTrailingSlash(CCharString& path)
    {
        const int length = path.GetLength();
        if (length > 0 && path[length - 1] != '/')
            path.Append("/", false);
    }

    void RemoveTrailingSlashes(CCharString& path)
    {
        int length = path.GetLength();
        while (length > 0 && path[length - 1] == '/')
            --length;
        path.Truncate(length, false);
    }

    void AppendPathComponent(CCharString& path, const char* name)
    {
        EnsureTrailingSlash(path);
        path.Append(name, false);
    }

    char* GetFolderPath(const CCharString& path)
    {
        const std::string_view text = View(path);
        const std::size_t slash = text.rfind('/');
        return NewText(slash == std::string_view::npos ? std::string_view() : text.substr(0, slash + 1));
    }

    char* GetFileName(const CCharString& path)
    {
        const std::string_view name = FileNameOf(View(path));
        return name.empty() ? nullptr : NewText(name);
    }

    char* GetFileNameWithoutExtension(const CCharString& path)
    {
        std::string_view name = FileNameOf(View(path));
        if (name.empty())
            return nullptr;
        const std::size_t dot = name.rfind('.');
        if (dot != std::string_view::npos)
            name = name.substr(0, dot);
        return NewText(name);
    }

    char* GetFileExtension(const CCharString& path)
    {
        const std::string_view text = View(path);
        const std::size_t dot = text.rfind('.');
        return NewText(dot == std::string_view::npos ? std::string_view() : text.substr(dot));
    }

    char* GetPathWithoutExtension(const CCharString& path)
    {
        std::string_view text = View(path);
        const std::size_t dot = text.rfind('.');
        if (dot != std::string_view::npos)
            text = text.substr(0, dot);
        return text.empty() ? nullptr : NewText(text);
    }

    void InsertBeforeExtension(CCharString& path, const char* text)
    {
        const std::size_t dot = View(path).rfind('.');
        if (dot == std::string_view::npos || text == nullptr)
            return;
        path.Insert(text, static_cast<int>(dot));
    }

    void GoToParentFolder(CCharString& path)
    {
        std::string text = Normalized(View(path));
        if (text.empty())
        {
            text = "..";
        }
        else if (text != "/")
        {
            const std::size_t slash = text.rfind('/');
            const std::string_view last =
                slash == std::string::npos ? std::string_view(text) : std::string_view(text).substr(slash + 1);
            if (last == ".." || slash == std::string::npos)
            {
                if (text.back() != '/')
                    text += '/';
                text += "..";
            }
            else if (slash == 0)
            {
                text = "/";
            }
            else
            {
                text.resize(slash);
            }
        }
        Store(path, text);
    }

    bool MakeAbsolutePath(CCharString& path, const char* basePath)
    {
        const std::string relative = Normalized(View(path));
        if (!relative.empty() && relative[0] == '/')
        {
            Store(path, relative);
            return false;
        }
        std::string absolute = Normalized(basePath != nullptr ? basePath : "");
        if (!absolute.empty() && absolute.back() != '/')
            absolute += '/';
        absolute += relative;
        Store(path, absolute);
        return true;
    }

    bool MakeRelativePath(CCharString& path, const char* basePath)
    {
        const std::string text = Normalized(View(path));
        Store(path, text);
        if (basePath == nullptr || *basePath == '\0')
            return false;
        std::string base = Normalized(basePath);
        if (!base.empty() && base.back() != '/')
            base += '/';
        if (text.compare(0, base.size(), base) != 0)
            return false;
        Store(path, text.substr(base.size()));
        return true;
    }
} // namespace Pellam::System
