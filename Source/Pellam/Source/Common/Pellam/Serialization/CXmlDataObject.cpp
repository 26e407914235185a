#include "Pellam/Serialization/CXmlDataObject.h"

#include "Pellam/Serialization/XmlAttributeBound.h"

#include <tinyxml2.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Pellam::Serialization
{
    namespace
    {
        bool ReadWholeFile(const char* path, std::string& content)
        {
            // Non-blocking so that a pipe met under a preset's name cannot stall the caller; it is refused below.
            const int descriptor = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (descriptor < 0)
                return false;
            struct stat status = {};
            bool ok = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
            char buffer[65536];
            while (ok)
            {
                const ssize_t count = read(descriptor, buffer, sizeof(buffer));
                if (count < 0 && errno == EINTR)
                    continue;
                if (count <= 0)
                {
                    ok = count == 0;
                    break;
                }
                content.append(buffer, static_cast<std::size_t>(count));
            }
            close(descriptor);
            return ok;
        }

        // Where a save to path lands: a link is written through, so that it keeps naming the file.
        std::string ResolveTarget(const char* path)
        {
            struct stat status = {};
            if (lstat(path, &status) == 0 && S_ISLNK(status.st_mode))
            {
                if (char* resolved = realpath(path, nullptr))
                {
                    std::string target(resolved);
                    std::free(resolved);
                    return target;
                }
            }
            return path;
        }

        std::string FolderOf(const std::string& path)
        {
            const std::size_t slash = path.rfind('/');
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        }

        // A new, hidden file beside target, named after it; -1 when none can be made.
        int CreateSiblingFile(const std::string& target, std::string& path)
        {
            static std::atomic<unsigned> s_Counter{0};
            const std::string folder = FolderOf(target);
            const std::string name = target.substr(folder.size());
            for (int attempt = 0; attempt < 100; ++attempt)
            {
                path =
                    folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(s_Counter++) + ".tmp";
                const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (descriptor >= 0 || errno != EEXIST)
                    return descriptor;
            }
            return -1;
        }

        // The parser takes text beside the root when a tag follows it, and the printer writes it where nothing
        // follows it any more: the saved document would not load. Such a text is not a document.
        bool HasTextOutsideTheRoot(const tinyxml2::XMLDocument& document)
        {
            for (const tinyxml2::XMLNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling())
            {
                if (node->ToText() != nullptr)
                    return true;
            }
            return false;
        }

        // Makes the rename itself durable; a folder that cannot be synced does not undo a save that is in place.
        void SyncFolder(const std::string& folder)
        {
            const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (descriptor >= 0)
            {
                fsync(descriptor);
                close(descriptor);
            }
        }

        // The parser reads every CR, CR LF and LF CR as one LF, as XML wants, so a CR that a value holds is written
        // as a character reference: texts come back as they were written. The document's own layout uses LF only,
        // and parsed documents hold no CR, so every CR reaching the printer is a value's.
        class CXmlValuePrinter : public tinyxml2::XMLPrinter
        {
        public:
            using tinyxml2::XMLPrinter::XMLPrinter;

        protected:
            using tinyxml2::XMLPrinter::Write;

            void Write(const char* data, size_t size) override
            {
                const char* run = data;
                const char* const end = data + size;
                for (const char* at = data; at != end; ++at)
                {
                    if (*at != '\r')
                        continue;
                    tinyxml2::XMLPrinter::Write(run, static_cast<size_t>(at - run));
                    WriteCarriageReturn();
                    run = at + 1;
                }
                tinyxml2::XMLPrinter::Write(run, static_cast<size_t>(end - run));
            }

            void Putc(char ch) override
            {
                if (ch == '\r')
                    WriteCarriageReturn();
                else
                    tinyxml2::XMLPrinter::Putc(ch);
            }

        private:
            void WriteCarriageReturn()
            {
                static constexpr char kReference[] = "&#xD;";
                tinyxml2::XMLPrinter::Write(kReference, sizeof(kReference) - 1);
            }
        };
    } // namespace

    CXmlDocHolder::CXmlDocHolder()
        : m_Document(std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE))
    {}

    CXmlDocHolder::~CXmlDocHolder() = default;

    CXmlDataObject::CXmlDataObject(const char* rootName, int layout)
        : CXmlBaseDataObject(nullptr, layout, nullptr, false)
    {
        CreateRootElement(rootName);
    }

    CXmlDataObject::CXmlDataObject(const CXmlDataObject& other)
        : CXmlDocHolder(), CXmlBaseDataObject(nullptr, other.GetLayout(), other.GetContext(), other.IsIncremental())
    {
        CXmlValuePrinter printer(nullptr, true);
        other.GetDocument().Print(&printer);
        LoadFromString(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
    }

    CXmlDataObject::~CXmlDataObject() = default;

    void CXmlDataObject::CreateRootElement(const char* rootName)
    {
        tinyxml2::XMLDocument& document = GetDocument();
        if (document.RootElement() == nullptr && IsXmlName(rootName))
        {
            // What a text without root left behind (a declaration, comments) would end up after the new root.
            document.Clear();
            document.InsertEndChild(document.NewDeclaration());
            document.InsertEndChild(document.NewElement(rootName));
        }
        SetElement(document.RootElement());
    }

    bool CXmlDataObject::LoadFromString(const char* text, int length)
    {
        tinyxml2::XMLDocument& document = GetDocument();
        document.Clear();
        SetElement(nullptr);
        if (text == nullptr || length < -1)
            return false;
        const std::size_t size = length == -1 ? std::strlen(text) : static_cast<std::size_t>(length);
        if (!AreXmlAttributesWithinBound(text, size))
            return false;
        if (document.Parse(text, size) != tinyxml2::XML_SUCCESS || HasTextOutsideTheRoot(document))
        {
            document.Clear();
            return false;
        }
        SetElement(document.RootElement());
        return GetElement() != nullptr;
    }

    bool CXmlDataObject::SaveToString(char*& text) const
    {
        CXmlValuePrinter printer(nullptr, true);
        GetDocument().Print(&printer);
        const int size = printer.CStrSize();
        text = new char[size > 0 ? size : 1];
        if (size > 0)
            std::memcpy(text, printer.CStr(), static_cast<std::size_t>(size));
        else
            *text = '\0';
        return true;
    }

    bool CXmlDataObject::LoadFromFile(const char* path)
    {
        GetDocument().Clear();
        SetElement(nullptr);
        std::string content;
        if (path == nullptr || !ReadWholeFile(path, content) || content.size() > INT_MAX)
            return false;
        return LoadFromString(content.data(), static_cast<int>(content.size()));
    }

    bool CXmlDataObject::SaveToFile(const char* path) const
    {
        if (path == nullptr || *path == '\0')
            return false;
        const std::string target = ResolveTarget(path);
        struct stat targetStatus = {};
        const bool replaces = stat(target.c_str(), &targetStatus) == 0;
        // A file its owner made read-only is not replaced behind their back.
        if (replaces && (!S_ISREG(targetStatus.st_mode) || access(target.c_str(), W_OK) != 0))
            return false;

        // The document goes to a file beside the target, which replaces the target only once it is whole on disk:
        // a crash or a full disk leaves the old file.
        std::string temporaryPath;
        const int descriptor = CreateSiblingFile(target, temporaryPath);
        if (descriptor < 0)
            return false;
        if (replaces && fchmod(descriptor, targetStatus.st_mode & 07777) != 0)
        {
            close(descriptor);
            unlink(temporaryPath.c_str());
            return false;
        }
        FILE* file = fdopen(descriptor, "wb");
        if (file == nullptr)
        {
            close(descriptor);
            unlink(temporaryPath.c_str());
            return false;
        }
        CXmlValuePrinter printer(file, false);
        GetDocument().Print(&printer);
        bool saved =
            !GetDocument().Error() && std::fflush(file) == 0 && std::ferror(file) == 0 && fsync(fileno(file)) == 0;
        saved = std::fclose(file) == 0 && saved;
        if (!saved || rename(temporaryPath.c_str(), target.c_str()) != 0)
        {
            unlink(temporaryPath.c_str());
            return false;
        }
        SyncFolder(FolderOf(target));
        return true;
    }
} // namespace Pellam::Serialization
