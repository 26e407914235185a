#pragma once

// What the fuzz targets share: the input split into an options byte and a text, documents of every layout with
// their root at hand, a per-process scratch file for readers that take a path, and the round-trip check of the
// stored-form readers. A target reports a broken rule through Fail, which aborts: libFuzzer keeps the input, and
// the replay program names it.

#include "Pellam/Serialization/CXmlBaseDataObject.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace FuzzSupport
{
    [[noreturn]] inline void Fail(const char* what)
    {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::fflush(stderr);
        std::abort();
    }

    // Names the first place where two texts that must be equal differ, then fails.
    [[noreturn]] inline void FailDifferent(const char* what, const std::string& a, const std::string& b)
    {
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at])
            ++at;
        auto show = [at](const std::string& text) {
            std::string shown;
            for (std::size_t i = at > 40 ? at - 40 : 0; i < text.size() && i < at + 40; ++i)
            {
                const unsigned char c = static_cast<unsigned char>(text[i]);
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), c >= 0x20 && c < 0x7f ? "%c" : "\\x%02x", c);
                shown += escaped;
            }
            return shown;
        };
        std::fprintf(stderr, "at byte %zu of %zu and %zu:\n  %s\n  %s\n", at, a.size(), b.size(), show(a).c_str(),
                     show(b).c_str());
        Fail(what);
    }

    // The first byte chooses among a target's variants (layout, flags); the rest is the data itself.
    struct CInput
    {
        unsigned options = 0;
        std::string text;
    };

    inline CInput Split(const std::uint8_t* data, std::size_t size)
    {
        CInput input;
        if (size == 0)
            return input;
        input.options = data[0];
        input.text.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
        return input;
    }

    // A document whose root element a second stream can stand on (incremental reads).
    class CDocument : public Pellam::Serialization::CXmlDataObject
    {
    public:
        explicit CDocument(int layout, const char* rootName = "Root") : CXmlDataObject(rootName, layout) {}
        tinyxml2::XMLElement* Root() const { return GetElement(); }

        bool Parse(const std::string& text)
        {
            return text.size() <= 0x7fffffff && LoadFromString(text.data(), static_cast<int>(text.size()));
        }

        std::string Print() const
        {
            char* text = nullptr;
            SaveToString(text);
            const std::unique_ptr<char[]> owned(text);
            return owned != nullptr ? std::string(owned.get()) : std::string();
        }
    };

    // The stored form an object writes into a new document of the layout.
    inline std::string Written(const Pellam::Serialization::ISerialize& object, int layout)
    {
        CDocument document(layout);
        object.SerializeTo(document);
        return document.Print();
    }

    // Everything an object writes, names sorted at every level, types and values exact: two objects that hold the
    // same give the same text whatever order their writers follow (memory data objects write in hash order).
    class CCanonicalForm : public Pellam::Serialization::IWriteDataStream
    {
    public:
        bool WriteBool(const char* n, const bool& v) override { return Put(n, "bool", v ? "1" : "0"); }
        bool WriteInt32(const char* n, const std::int32_t& v) override { return Put(n, "int32", std::to_string(v)); }
        bool WriteInt64(const char* n, const std::int64_t& v) override { return Put(n, "int64", std::to_string(v)); }
        bool WriteFloat(const char* n, const float& v) override { return Put(n, "float", Exact(v)); }
        bool WriteDouble(const char* n, const double& v) override { return Put(n, "double", Exact(v)); }
        bool WriteString(const char* n, const char* v) override
        {
            return Put(n, "string", v != nullptr ? std::string(v) : std::string("(null)"));
        }
        bool WriteBytes(const char* n, const void* d, std::int32_t size) override
        {
            return Put(n, "bytes", size > 0 && d != nullptr ? std::string(static_cast<const char*>(d), size) : "");
        }
        bool WriteObject(const char* n, const Pellam::Serialization::ISerialize& object) override
        {
            CCanonicalForm nested;
            const bool written = object.SerializeTo(nested);
            return Put(n, "object", nested.Text()) && written;
        }
        const Pellam::Containers::IConstNamedAttributes* GetContext() const override { return nullptr; }

        std::string Text() const
        {
            std::string text = "{";
            for (const auto& [name, value] : m_Values)
                text += std::to_string(name.size()) + ":" + name + "=" + std::to_string(value.size()) + ":" + value;
            return text + "}";
        }

    private:
        template <class T> static std::string Exact(T value)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "%a", static_cast<double>(value));
            return text;
        }

        bool Put(const char* name, const char* type, const std::string& value)
        {
            m_Values[name != nullptr ? name : "(null)"] = std::string(type) + " " + value;
            return true;
        }

        std::map<std::string, std::string> m_Values;
    };

    inline std::string CanonicalFormOf(const Pellam::Serialization::ISerialize& object)
    {
        CCanonicalForm form;
        object.SerializeTo(form);
        return form.Text();
    }

    // What a reader accepted must survive being written and read again: what is read back from the written
    // document holds exactly what the object held. Make creates a fresh object of the kind under test.
    template <class T, class Make> void ExpectStableRoundTrip(const T& object, int layout, Make make)
    {
        const std::string first = Written(object, layout);
        CDocument reread(layout);
        if (!reread.Parse(first))
            Fail("a document the writer made does not parse");
        std::unique_ptr<T> again = make();
        if (!again->DeSerializeFrom(reread))
            Fail("a document the writer made does not read back");
        const std::string expected = CanonicalFormOf(object);
        const std::string actual = CanonicalFormOf(*again);
        if (actual != expected)
            FailDifferent("a document the writer made reads back different", expected, actual);
    }

    // A file under a folder of this process, rewritten for each input: for readers that take a path.
    class CScratchFile
    {
    public:
        explicit CScratchFile(const std::string& name)
        {
            const char* temporary = std::getenv("TMPDIR");
            m_Folder = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                       "/pellam-fuzz-" + std::to_string(getpid());
            m_Path = m_Folder + "/" + name;
        }

        // The folder goes with everything in it: all scratch files of the process share it.
        ~CScratchFile()
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Folder, ignored);
        }

        CScratchFile(const CScratchFile&) = delete;
        CScratchFile& operator=(const CScratchFile&) = delete;

        // The process's scratch folder, made when missing.
        const std::string& Folder() const
        {
            if (access(m_Folder.c_str(), F_OK) != 0 && mkdir(m_Folder.c_str(), 0700) != 0)
                Fail("no scratch folder");
            return m_Folder;
        }

        const std::string& Write(const void* data, std::size_t size)
        {
            Folder();
            FILE* file = std::fopen(m_Path.c_str(), "wb");
            if (file == nullptr)
                Fail("no scratch file");
            const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
            if (std::fclose(file) != 0 || !written)
                Fail("scratch file not written");
            return m_Path;
        }

    private:
        std::string m_Folder;
        std::string m_Path;
    };
} // namespace FuzzSupport
