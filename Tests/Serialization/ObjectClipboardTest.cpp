/*
 * Copies objects to a clipboard as small XML documents and pastes them back, checking which item
 * is found and which class is created. An item's type name carries a context and a data type,
 * while the document inside may record the class of the copied object. HasData, Paste and the
 * object-creating calls walk the type names in clipboard order, so most tests use an in-memory
 * clipboard whose order is known. CNote is the sample object, registered for the ITestNote
 * interface so that it can be created from its recorded class. Pasting an object takes two steps:
 * PasteObject creates an empty one, then Paste fills it.
 */
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CObjectClipboard.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ITypeSerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Pellam/System/CClipboard.h"
#include "Pellam/System/IClipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ObjectClipboardTest
{
    // These IDs must match the literals given to the type info macros below. If they differ,
    // lookups by interface or class no longer find CNote.
    inline constexpr const char* kNoteInterfaceID = "{3F2B9E14-6A0C-4D57-8E21-B94C07A5D163}";
    inline constexpr const char* kNoteClassID = "{C81D4F60-2B7A-4E93-A5C8-1F06E39B7D24}";
    // Registered for no interface.
    inline constexpr const char* kStrayClassID = "{0A9C3E71-D425-4B86-9F10-6E2B8D4C5A97}";

    // What the tests need to see of a pasted object without knowing its class; PasteObject results
    // are cast to this type.
    class ITestNote : public virtual Pellam::Serialization::ITypeSerializable
    {
    public:
        virtual const std::string& GetText() const = 0;
        virtual std::int32_t GetCount() const = 0;
    };

    // A text and a number; a complete stream must hold both.
    class CNote : public virtual ITestNote
    {
    public:
        CNote() = default;
        CNote(std::string text, std::int32_t count) : m_Text(std::move(text)), m_Count(count) {}

        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override
        {
            // The second write is skipped when the first fails, and the result covers both.
            return stream.WriteString("text", m_Text.c_str()) && stream.WriteInt32("count", m_Count);
        }

        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override
        {
            char* text = nullptr;
            // The number goes straight into the member, but the text waits in a local until both
            // reads have succeeded. If "count" is missing, the old text stays, and the array
            // already received has to be released here.
            if (!stream.ReadString("text", text) || !stream.ReadInt32("count", m_Count))
            {
                delete[] text;
                return false;
            }
            // The stream may deliver a null text; std::string must not be built from null, so it
            // becomes empty.
            m_Text = text != nullptr ? text : "";
            delete[] text;
            return true;
        }

        const char* GetTypeName() const override { return m_TypeName; }
        const std::string& GetText() const override { return m_Text; }
        std::int32_t GetCount() const override { return m_Count; }

        // Public so that a test can make a note report another class. A typed copy records
        // whatever GetTypeName returns.
        const char* m_TypeName = kNoteClassID;

    private:
        std::string m_Text;
        std::int32_t m_Count = 0;
    };
} // namespace ObjectClipboardTest

// The macros and the instantiation stand outside the test namespace and name the types in full.
PELLAM_DECLARE_TYPE_INFO(ObjectClipboardTest::ITestNote);
PELLAM_DECLARE_TYPE_INFO(ObjectClipboardTest::CNote);
PELLAM_DEFINE_TYPE_INFO(ObjectClipboardTest::ITestNote, "ObjectClipboardTest::ITestNote",
                        "{3F2B9E14-6A0C-4D57-8E21-B94C07A5D163}");
PELLAM_DEFINE_TYPE_INFO(ObjectClipboardTest::CNote, "ObjectClipboardTest::CNote",
                        "{C81D4F60-2B7A-4E93-A5C8-1F06E39B7D24}");
// Ties CNote to ITestNote in the object factory. The tests that ask for the interface and receive
// a note depend on this line.
template class Pellam::Runtime::TStaticFactory<ObjectClipboardTest::CNote, ObjectClipboardTest::ITestNote>;

namespace ObjectClipboardTest
{
    using ObjectClipboardTest::CNote;
    using ObjectClipboardTest::ITestNote;
    using ObjectClipboardTest::kNoteClassID;
    using ObjectClipboardTest::kNoteInterfaceID;
    using ObjectClipboardTest::kStrayClassID;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::Containers::IConstValueIterator;
    using Pellam::Core::CCharString;
    using Pellam::Core::IConstBuffer;
    using Pellam::Serialization::CObjectClipboard;
    using Pellam::Serialization::IDeSerialize;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::ISerialize;
    using Pellam::Serialization::IWriteDataStream;
    using Pellam::System::IClipboard;

    // The start of the type names that the object clipboard makes. The context follows, then "]-",
    // then the data type.
    const std::string kPrefix = "_QuenmarAudio_-[";

    // Hands out each item as a buffer of exactly its size, so that reading past an item's end is caught.
    class CExactBuffer : public IConstBuffer
    {
    public:
        // An empty item gets a null pointer and size 0, so a reader has to check the size before
        // it touches the data.
        explicit CExactBuffer(const std::string& bytes)
            : m_Bytes(bytes.empty() ? nullptr : new char[bytes.size()]), m_Size(static_cast<int>(bytes.size()))
        {
            if (m_Bytes != nullptr)
                std::memcpy(m_Bytes.get(), bytes.data(), bytes.size());
        }
        const void* GetData() const override { return m_Bytes.get(); }
        int GetSize() const override { return m_Size; }

    private:
        std::unique_ptr<char[]> m_Bytes;
        int m_Size;
    };

    // Walks its own copy of the type names, so changes to the clipboard during a walk do not
    // affect it. The pointers from GetValue are valid only while the iterator lives.
    class CNamesIterator : public IConstValueIterator<const char*>
    {
    public:
        explicit CNamesIterator(std::vector<std::string> names) : m_Names(std::move(names)) {}
        bool IsAtEnd() const override { return m_Index >= m_Names.size(); }
        void MoveToEnd() override { m_Index = m_Names.size(); }
        void MoveToFirst() override { m_Index = 0; }
        void MoveToNext() override
        {
            // Without this check the starting index SIZE_MAX would wrap to 0, and the iterator
            // would jump to the first name.
            if (!IsAtEnd())
                ++m_Index;
        }
        const char* GetValue() const override { return IsAtEnd() ? "" : m_Names[m_Index].c_str(); }

    private:
        std::vector<std::string> m_Names;
        // Lies beyond any list size, so a new iterator stands at the end until MoveToFirst is
        // called.
        std::size_t m_Index = SIZE_MAX;
    };

    // Items in the order of their first write, as another application might leave them.
    class CMemClipboard : public IClipboard
    {
    public:
        bool Clear() override
        {
            m_Items.clear();
            ++m_ChangeCount;
            return true;
        }
        bool SetData(const void* data, int size, const char* type) override
        {
            if (type == nullptr || size < 0)
                return false;
            Put(std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)), type);
            return true;
        }
        bool HasType(const char* type) const override { return type != nullptr && Find(type) != nullptr; }
        int GetChangeCount() const override { return m_ChangeCount; }
        IConstBuffer* GetData(const char* type) const override
        {
            const std::string* bytes = type != nullptr ? Find(type) : nullptr;
            // The caller owns the new buffer; null means that there is no item of this type.
            return bytes != nullptr ? new CExactBuffer(*bytes) : nullptr;
        }
        IConstValueIterator<const char*>* CreateTypesIterator() const override
        {
            // Lets a test play a clipboard that cannot list its types. Callers have to handle the
            // null.
            if (!m_HasTypes)
                return nullptr;
            std::vector<std::string> names;
            for (const auto& item : m_Items)
                names.push_back(item.first);
            return new CNamesIterator(std::move(names));
        }

        void Put(const std::string& bytes, const std::string& type)
        {
            for (auto& item : m_Items)
            {
                // An existing type gets new bytes but keeps its place, so the order stays that of
                // the first write.
                if (item.first == type)
                {
                    item.second = bytes;
                    return;
                }
            }
            m_Items.emplace_back(type, bytes);
        }
        // Points into m_Items, so the result is valid only until the next Put or Clear.
        const std::string* Find(const std::string& type) const
        {
            for (const auto& item : m_Items)
            {
                if (item.first == type)
                    return &item.second;
            }
            return nullptr;
        }
        std::vector<std::string> Types() const
        {
            std::vector<std::string> names;
            for (const auto& item : m_Items)
                names.push_back(item.first);
            return names;
        }

        // A vector rather than a map, because the order matters: searches take the first item that
        // matches.
        std::vector<std::pair<std::string, std::string>> m_Items;
        int m_ChangeCount = 0;
        bool m_HasTypes = true;
    };

    // A paste target that counts how often it is asked to read, so a test can tell a reader that
    // was not run from one that failed.
    class CProbe : public IDeSerialize
    {
    public:
        explicit CProbe(std::function<bool(const IReadDataStream&)> read) : m_Read(std::move(read)) {}
        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            ++m_Calls;
            return m_Read(stream);
        }

        int m_Calls = 0;

    private:
        std::function<bool(const IReadDataStream&)> m_Read;
    };

    // A plain ISerialize with no class of its own to report, so copying it can only take the
    // untyped path.
    class CWriter : public ISerialize
    {
    public:
        explicit CWriter(std::function<bool(IWriteDataStream&)> write) : m_Write(std::move(write)) {}
        bool SerializeTo(IWriteDataStream& stream) const override { return m_Write(stream); }

    private:
        std::function<bool(IWriteDataStream&)> m_Write;
    };

    std::string MakeType(const char* dataType, const char* context)
    {
        // The result is copied into a std::string before the local text is destroyed.
        CCharString type;
        CObjectClipboard::MakeClipboardDataType(dataType, context, type);
        return type.GetCString();
    }

    // Begins each stored document, so the tests can compare the exact bytes.
    const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

    class ObjectClipboard : public ::testing::Test
    {
    protected:
        // Must come before the object clipboard, which takes a reference to it. Members are built
        // in this order and destroyed in reverse.
        CMemClipboard m_Raw;
        CObjectClipboard m_Clipboard{m_Raw};
    };

    // GoogleTest does not allow TEST and TEST_F in one suite, so this test, which needs no
    // fixture, has a suite name of its own.
    TEST(ObjectClipboardTypes, NameCarriesContextAndDataType)
    {
        EXPECT_EQ(MakeType("T", "C"), kPrefix + "C]-T");
        EXPECT_EQ(MakeType("T", nullptr), kPrefix + "]-T");
        // A null part is simply left empty; the brackets and the dash stay, so the name can still
        // be split. With both parts null only the prefix and "]-" remain.
        EXPECT_EQ(MakeType(nullptr, "C"), kPrefix + "C]-");
        EXPECT_EQ(MakeType(nullptr, nullptr), kPrefix + "]-");
        EXPECT_EQ(kPrefix.size(), 16u);
    }

    TEST_F(ObjectClipboard, HasDataMatchesContextAndDataType)
    {
        const CNote note("n", 1);
        ASSERT_TRUE(m_Clipboard.Clear());
        // The cast chooses the untyped overload. A note passed as it is would pick the one for
        // ITypeSerializable, which also records the class.
        ASSERT_TRUE(m_Clipboard.Copy(static_cast<const ISerialize&>(note), "T", "C"));
        EXPECT_EQ(m_Raw.Types(), std::vector<std::string>{kPrefix + "C]-T"});

        // A null argument matches anything, but an empty string does not: it is compared like any
        // other text. The context "C]-" fails because the separator is not part of the context.
        // The interface ID finds nothing because "T" is not a class registered for it.
        const struct
        {
            const char* m_DataType;
            const char* m_Context;
            bool m_Expected;
        } cases[] = {
            {"T", "C", true},
            {"T", nullptr, true},
            {"T", "D", false},
            {nullptr, "C", true},
            {nullptr, nullptr, true},
            {nullptr, "D", false},
            {"U", "C", false},
            {"", "C", false},
            {"T", "", false},
            {"T", "C]-", false},
            {kNoteInterfaceID, "C", false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_DataType != nullptr ? c.m_DataType : "(null)") + " / " +
                         (c.m_Context != nullptr ? c.m_Context : "(null)"));
            EXPECT_EQ(m_Clipboard.HasData(c.m_DataType, c.m_Context), c.m_Expected);
        }
    }

    TEST_F(ObjectClipboard, ItemsOfOthersAndMalformedNamesNeverMatch)
    {
        m_Raw.Put("plain text", "public.utf8-plain-text");
        // The first name has the prefix but no "]-" after the context, the second lacks the
        // opening bracket. Their contents would parse, so only the names keep them out.
        m_Raw.Put("<ClipboardData><Data text=\"x\" count=\"1\"/></ClipboardData>", kPrefix + "C");
        m_Raw.Put("<ClipboardData><Data text=\"x\" count=\"1\"/></ClipboardData>", "_QuenmarAudio_-C]-T");
        EXPECT_FALSE(m_Clipboard.HasData(nullptr, nullptr));
        EXPECT_FALSE(m_Clipboard.HasData("T", nullptr));
        CNote target;
        EXPECT_FALSE(m_Clipboard.Paste(target, nullptr, nullptr));

        // The first "]-" ends the context, wherever the data type has another.
        m_Raw.Put("", kPrefix + "A]-B]-T");
        // The name splits into the context "A" and the data type "B]-T". Splitting at the last
        // "]-" would turn the two results around.
        EXPECT_TRUE(m_Clipboard.HasData("B]-T", "A"));
        EXPECT_FALSE(m_Clipboard.HasData("T", "A]-B"));
    }

    TEST_F(ObjectClipboard, TypedCopyRecordsTheClassAndDefaultsTheDataTypeToIt)
    {
        const CNote note("a<b & \"c\"", -7);
        // With no data type given, the class ID takes its place in the type name; it is also
        // written into the document as the DataType attribute.
        ASSERT_TRUE(m_Clipboard.Copy(note, nullptr, "C"));
        ASSERT_EQ(m_Raw.Types(), std::vector<std::string>{kPrefix + "C]-" + kNoteClassID});

        const std::string& stored = *m_Raw.Find(kPrefix + "C]-" + kNoteClassID);
        const std::string expected = kDeclaration + "<ClipboardData DataType=\"" + kNoteClassID +
                                     "\"><Data text=\"a&lt;b &amp; &quot;c&quot;\" count=\"-7\"/></ClipboardData>";
        // The stored bytes include a terminating NUL after the document, and markup characters in
        // the text are escaped.
        EXPECT_EQ(stored, expected + std::string(1, '\0'));

        // Found under its own class and under the interface that class is registered for.
        EXPECT_TRUE(m_Clipboard.HasData(kNoteClassID, "C"));
        // The item's name holds only the class ID. The interface matches because CNote is
        // registered for it, and the context still has to agree.
        EXPECT_TRUE(m_Clipboard.HasData(kNoteInterfaceID, "C"));
        EXPECT_TRUE(m_Clipboard.HasData(kNoteInterfaceID, nullptr));
        EXPECT_FALSE(m_Clipboard.HasData(kNoteInterfaceID, "D"));
    }

    TEST_F(ObjectClipboard, UntypedCopyWritesNoDataType)
    {
        const CNote note("x", 2);
        ASSERT_TRUE(m_Clipboard.Copy(static_cast<const ISerialize&>(note), nullptr, nullptr));
        // Neither the type name nor the document says which class was copied; the DataType
        // attribute is left out altogether.
        ASSERT_EQ(m_Raw.Types(), std::vector<std::string>{kPrefix + "]-"});
        EXPECT_EQ(*m_Raw.Find(kPrefix + "]-"), kDeclaration +
                                                   "<ClipboardData><Data text=\"x\" count=\"2\"/></ClipboardData>" +
                                                   std::string(1, '\0'));
    }

    TEST_F(ObjectClipboard, CopyAndPasteObjectRoundTrip)
    {
        const CNote note("hello", 42);
        ASSERT_TRUE(m_Clipboard.Clear());
        ASSERT_TRUE(m_Clipboard.Copy(note, nullptr, "Preset"));

        EXPECT_TRUE(m_Clipboard.CanPasteObject(kNoteInterfaceID, "Preset"));
        EXPECT_TRUE(m_Clipboard.CanPasteObject(kNoteInterfaceID, nullptr));
        EXPECT_FALSE(m_Clipboard.CanPasteObject(kNoteInterfaceID, "Other"));
        // A null interface is no wildcard here, unlike the data type in HasData: without it there
        // is nothing to say what the new object must be.
        EXPECT_FALSE(m_Clipboard.CanPasteObject(nullptr, "Preset"));
        // The class ID names the stored class, but it is not an interface with classes registered
        // for it, so no object can be created through it.
        EXPECT_EQ(m_Clipboard.PasteObject(kNoteClassID, "Preset"), nullptr);
        EXPECT_EQ(m_Clipboard.PasteObject(nullptr, "Preset"), nullptr);

        // Ownership passes to the caller. The cast is unchecked, so the type must be the one whose
        // ID was asked for.
        std::unique_ptr<ITestNote> pasted(static_cast<ITestNote*>(m_Clipboard.PasteObject(kNoteInterfaceID, "Preset")));
        ASSERT_NE(pasted, nullptr);
        // A new object of the stored class, which the caller fills.
        EXPECT_STREQ(pasted->GetTypeName(), kNoteClassID);
        EXPECT_EQ(pasted->GetCount(), 0);
        // PasteObject used only the recorded class; the content arrives with this second call,
        // which must use the same data type and context to find the same item.
        ASSERT_TRUE(m_Clipboard.Paste(*pasted, kNoteInterfaceID, "Preset"));
        EXPECT_EQ(pasted->GetText(), "hello");
        EXPECT_EQ(pasted->GetCount(), 42);
    }

    TEST_F(ObjectClipboard, RoundTripThroughTheSystemClipboard)
    {
        // This clipboard is shared by the whole system, so the test clears it first to be sure of
        // the order and again at the end so that its item does not remain.
        IClipboard& general = Pellam::System::CClipboard::GetGeneralClipboard();
        CObjectClipboard clipboard(general);
        const CNote note("across", 5);
        ASSERT_TRUE(clipboard.Clear());
        ASSERT_TRUE(clipboard.Copy(note, kNoteInterfaceID, "C"));
        EXPECT_TRUE(general.HasType((kPrefix + "C]-" + kNoteInterfaceID).c_str()));

        // The item is stored under the interface, so its name does not tell the class; that has to
        // come from the document.
        std::unique_ptr<ITestNote> pasted(static_cast<ITestNote*>(clipboard.PasteObject(kNoteInterfaceID, "C")));
        ASSERT_NE(pasted, nullptr);
        ASSERT_TRUE(clipboard.Paste(*pasted, kNoteInterfaceID, "C"));
        EXPECT_EQ(pasted->GetText(), "across");
        EXPECT_EQ(pasted->GetCount(), 5);
        ASSERT_TRUE(clipboard.Clear());
    }

    TEST_F(ObjectClipboard, UntypedCopyCannotBeRecreated)
    {
        const CNote note("x", 1);
        ASSERT_TRUE(m_Clipboard.Copy(static_cast<const ISerialize&>(note), kNoteInterfaceID, nullptr));
        EXPECT_TRUE(m_Clipboard.HasData(kNoteInterfaceID, nullptr));
        // The name says that the item belongs to the interface, which is enough for HasData.
        // Creating an object also needs a recorded class, and the untyped copy wrote none.
        EXPECT_FALSE(m_Clipboard.CanPasteObject(kNoteInterfaceID, nullptr));
        EXPECT_EQ(m_Clipboard.PasteObject(kNoteInterfaceID, nullptr), nullptr);

        // Its content still pastes into an object the caller has.
        CNote target;
        ASSERT_TRUE(m_Clipboard.Paste(target, kNoteInterfaceID, nullptr));
        EXPECT_EQ(target.GetCount(), 1);
    }

    TEST_F(ObjectClipboard, CanPasteObjectAsksTheFirstItemCopiedUnderTheInterface)
    {
        CNote stray("s", 1);
        // The note now claims a class that is not registered for the interface. A typed copy
        // records that claim as the item's class.
        stray.m_TypeName = kStrayClassID;
        const CNote note("n", 2);

        // A class registered for the interface answers at once, whatever follows.
        ASSERT_TRUE(m_Clipboard.Copy(note, nullptr, nullptr));
        ASSERT_TRUE(m_Clipboard.Copy(stray, kNoteInterfaceID, nullptr));
        EXPECT_TRUE(m_Clipboard.CanPasteObject(kNoteInterfaceID, nullptr));

        // An item under the interface whose recorded class is not registered for it ends the search.
        ASSERT_TRUE(m_Clipboard.Clear());
        // The stray item is now first. It matches by name, its class cannot be created, and the
        // note behind it is not tried, although it would have worked.
        ASSERT_TRUE(m_Clipboard.Copy(stray, kNoteInterfaceID, nullptr));
        ASSERT_TRUE(m_Clipboard.Copy(note, nullptr, nullptr));
        EXPECT_FALSE(m_Clipboard.CanPasteObject(kNoteInterfaceID, nullptr));
        EXPECT_EQ(m_Clipboard.PasteObject(kNoteInterfaceID, nullptr), nullptr);

        // Copied under the interface with a registered class.
        ASSERT_TRUE(m_Clipboard.Clear());
        ASSERT_TRUE(m_Clipboard.Copy(note, kNoteInterfaceID, nullptr));
        EXPECT_TRUE(m_Clipboard.CanPasteObject(kNoteInterfaceID, nullptr));
        std::unique_ptr<ITestNote> pasted(static_cast<ITestNote*>(m_Clipboard.PasteObject(kNoteInterfaceID, nullptr)));
        EXPECT_NE(pasted, nullptr);
    }

    TEST_F(ObjectClipboard, PasteRunsTheTargetsOwnReaderOnTheDataElement)
    {
        const CNote note("x", 9);
        ASSERT_TRUE(m_Clipboard.Copy(note, "T", nullptr));
        // The paste must return the target's own answer, be it true or false. The count is read in
        // both rounds, so a false result does not mean that the data was withheld.
        for (const bool answer : {true, false})
        {
            std::int32_t count = 0;
            CProbe probe([&](const IReadDataStream& stream) {
                // The reader is handed the Data element itself, where the attributes written by
                // the object are found directly by name.
                stream.ReadInt32("count", count);
                return answer;
            });
            EXPECT_EQ(m_Clipboard.Paste(probe, "T", nullptr), answer);
            EXPECT_EQ(probe.m_Calls, 1);
            EXPECT_EQ(count, 9);
        }
    }

    TEST_F(ObjectClipboard, PasteStopsAtTheFirstMatchingItem)
    {
        // This item comes first and its name is valid, so a search without restrictions picks it.
        // The broken content ends the paste; the good item behind it is not tried until it is
        // asked for by its own data type.
        m_Raw.Put("not xml", kPrefix + "]-T");
        const CNote note("good", 1);
        ASSERT_TRUE(m_Clipboard.Copy(note, "U", nullptr));
        CNote target;
        // False although a good item exists, so callers with mixed contents should name the data
        // type they want.
        EXPECT_FALSE(m_Clipboard.Paste(target, nullptr, nullptr));
        EXPECT_TRUE(m_Clipboard.Paste(target, "U", nullptr));
        EXPECT_EQ(target.GetText(), "good");
    }

    TEST_F(ObjectClipboard, ContextReachesTheObjectOnBothSides)
    {
        CNamedAttributes context;
        context.SetValue("ApplicativeContext", "Export");
        // Set once, the context must be visible to the object through the stream's GetContext
        // during both the copy and the paste.
        m_Clipboard.SetContext(&context);

        std::string written;
        const CWriter writer([&](IWriteDataStream& stream) {
            const auto* attributes = stream.GetContext();
            // The pointer belongs to the attributes, so the text is copied into a string that
            // outlives the call. "(none)" tells a missing context from an empty value.
            written = attributes != nullptr && attributes->GetValue("ApplicativeContext") != nullptr
                          ? attributes->GetValue("ApplicativeContext")
                          : "(none)";
            return stream.WriteInt32("v", 1);
        });
        ASSERT_TRUE(m_Clipboard.Copy(writer, "T", nullptr));
        EXPECT_EQ(written, "Export");

        std::string read;
        CProbe probe([&](const IReadDataStream& stream) {
            const auto* attributes = stream.GetContext();
            read = attributes != nullptr && attributes->GetValue("ApplicativeContext") != nullptr
                       ? attributes->GetValue("ApplicativeContext")
                       : "(none)";
            return true;
        });
        EXPECT_TRUE(m_Clipboard.Paste(probe, "T", nullptr));
        EXPECT_EQ(read, "Export");
    }

    TEST_F(ObjectClipboard, FailedWriteStoresNothing)
    {
        const CWriter failing([](IWriteDataStream& stream) {
            // One value is written before the failure is reported, so part of a document may
            // already exist. None of it may reach the clipboard.
            stream.WriteInt32("v", 1);
            return false;
        });
        EXPECT_FALSE(m_Clipboard.Copy(failing, "T", "C"));
        EXPECT_TRUE(m_Raw.Types().empty());
        EXPECT_FALSE(m_Clipboard.HasData(nullptr, nullptr));
    }

    TEST_F(ObjectClipboard, ClipboardWithoutTypesHasNothingToPaste)
    {
        const CNote note("x", 1);
        ASSERT_TRUE(m_Clipboard.Copy(note, nullptr, nullptr));
        // The item is still stored; only the list of types is gone. Each search needs that list,
        // so it must end without a match instead of using a null iterator.
        m_Raw.m_HasTypes = false;
        CNote target;
        EXPECT_FALSE(m_Clipboard.HasData(nullptr, nullptr));
        EXPECT_FALSE(m_Clipboard.CanPasteObject(kNoteInterfaceID, nullptr));
        EXPECT_FALSE(m_Clipboard.Paste(target, nullptr, nullptr));
        EXPECT_EQ(m_Clipboard.PasteObject(kNoteInterfaceID, nullptr), nullptr);
    }

    // Items written by another process, or damaged: the text is read within the item, whether or not it ends
    // with a NUL, and whatever does not parse pastes nothing.
    TEST_F(ObjectClipboard, ItemsAreReadWithinTheirBytes)
    {
        // Built by hand instead of copied, so that each case below controls the exact bytes and
        // the ending.
        const std::string document = kDeclaration + "<ClipboardData DataType=\"" + kNoteClassID +
                                     "\"><Data text=\"t\" count=\"3\"/></ClipboardData>";
        // The text ends at the first NUL or at the item's last byte, whichever comes first. Bytes
        // after the NUL are therefore ignored, and an item that begins with one is empty even
        // though a good document follows. The cut removes the last five characters, "Data>", so
        // the closing tag ends as "</Clipboard" and the document does not parse.
        const struct
        {
            const char* m_Name;
            std::string m_Bytes;
            bool m_Pastes;
        } cases[] = {
            {"ending with a NUL", document + std::string(1, '\0'), true},
            {"without a NUL", document, true},
            {"with bytes after the NUL", document + std::string(1, '\0') + "<garbage \xFF", true},
            {"cut short without a NUL", document.substr(0, document.size() - 5), false},
            {"garbage without a NUL", "\x01\xFE<<>>&&;\xC3", false},
            {"empty", "", false},
            {"a NUL first", std::string(1, '\0') + document, false},
            {"no Data element", kDeclaration + "<ClipboardData DataType=\"" + kNoteClassID + "\"/>", false},
            {"a lone '<'", "<", false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Clears the list directly so that each case has a single item; otherwise an earlier
            // one could match first.
            m_Raw.m_Items.clear();
            // The type name carries the interface ID, so each case is found by name and the
            // outcome depends on its bytes alone.
            m_Raw.Put(c.m_Bytes, kPrefix + "]-" + kNoteInterfaceID);

            CNote target;
            EXPECT_EQ(m_Clipboard.Paste(target, kNoteInterfaceID, nullptr), c.m_Pastes);
            if (c.m_Pastes)
            {
                EXPECT_EQ(target.GetCount(), 3);
            }

            // "no Data element" still names a registered class.
            const bool hasClass = c.m_Pastes || std::string(c.m_Name) == "no Data element";
            EXPECT_EQ(m_Clipboard.CanPasteObject(kNoteInterfaceID, nullptr), hasClass);
            std::unique_ptr<ITestNote> pasted(
                static_cast<ITestNote*>(m_Clipboard.PasteObject(kNoteInterfaceID, nullptr)));
            EXPECT_EQ(pasted != nullptr, hasClass);
        }
    }
} // namespace ObjectClipboardTest
