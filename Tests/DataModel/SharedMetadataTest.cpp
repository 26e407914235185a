#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CMTCaptureCurve.h"
#include "Pellam/DataModel/CMTCaptureCustomProperty.h"
#include "Pellam/DataModel/CMTCaptureParam.h"
#include "Pellam/DataModel/CMTCaptureString.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CNamedObjectsFactoryAggregate.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/Runtime/CDynamicObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace SharedMetadataTest
{
    using Pellam::DataModel::CObjectInfo;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::IConstCaptureParam;
    using Pellam::DataModel::IConstCaptureString;
    using Pellam::DataModel::IConstObjectInfo;
    using Pellam::DataModel::Objects::CCurveInfo;
    using Pellam::DataModel::Objects::CCustomPropertyInfo;
    using Pellam::DataModel::Objects::CMTSharedMetadata;
    using Pellam::DataModel::Objects::CNamedObjectsFactoryAggregate;
    using Pellam::DataModel::Objects::CParamInfo;
    using Pellam::DataModel::Objects::CStringInfo;
    using Pellam::Runtime::IClonableNamedObjectsFactory;
    using Pellam::Runtime::INamedObjectsFactory;
    using Pellam::Runtime::TTypeInfo;
    using NamesIterator = Pellam::Containers::IConstValueIterator<const char*>;

    template <class T> std::unique_ptr<T> Create(const INamedObjectsFactory& factory, const char* name)
    {
        return std::unique_ptr<T>(static_cast<T*>(factory.CreateObject(name, TTypeInfo<T>::s_TypeID, nullptr)));
    }

    std::vector<std::string> NamesOf(const INamedObjectsFactory& factory)
    {
        std::vector<std::string> names;
        const std::unique_ptr<NamesIterator> iterator(factory.CreateNamesIterator());
        if (!iterator)
            return names;
        for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            names.emplace_back(iterator->GetValue());
        return names;
    }

    std::vector<std::string> Sorted(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    // The description text of whatever answers for the name: tells which factory or entry gave the object.
    std::string SourceOf(const INamedObjectsFactory& factory, const char* name)
    {
        const auto info = Create<IConstObjectInfo>(factory, name);
        return info ? info->GetDescription() : "<none>";
    }

    class CListIterator : public NamesIterator
    {
    public:
        explicit CListIterator(const std::vector<std::string>& names) : m_names(names), m_index(names.size()) {}
        bool IsAtEnd() const override { return m_index >= m_names.size(); }
        void MoveToEnd() override { m_index = m_names.size(); }
        void MoveToFirst() override { m_index = 0; }
        void MoveToNext() override
        {
            if (m_index < m_names.size())
                ++m_index;
        }
        const char* GetValue() const override { return m_names[m_index].c_str(); }

    private:
        const std::vector<std::string>& m_names;
        std::size_t m_index;
    };

    // Answers IConstObjectInfo for its names with a description holding its tag. Counts its live copies and the
    // objects it deleted.
    class CTaggedFactory : public virtual IClonableNamedObjectsFactory
    {
    public:
        static inline int s_Live = 0;
        static inline int s_Deleted = 0;

        CTaggedFactory(std::string tag, std::vector<std::string> names)
            : m_tag(std::move(tag)), m_names(std::move(names))
        {
            ++s_Live;
        }
        CTaggedFactory(const CTaggedFactory& other) : m_tag(other.m_tag), m_names(other.m_names) { ++s_Live; }
        ~CTaggedFactory() override { --s_Live; }

        void* CreateObject(const char* name, const char* interfaceID, void*) const override
        {
            if (std::strcmp(interfaceID, TTypeInfo<IConstObjectInfo>::s_TypeID) != 0 ||
                std::find(m_names.begin(), m_names.end(), name) == m_names.end())
                return nullptr;
            return static_cast<IConstObjectInfo*>(new CObjectInfo(name, m_tag.c_str(), nullptr));
        }
        bool DeleteObject(void* object, const char* interfaceID) const override
        {
            if (std::strcmp(interfaceID, TTypeInfo<IConstObjectInfo>::s_TypeID) != 0)
                return false;
            delete static_cast<IConstObjectInfo*>(object);
            ++s_Deleted;
            return true;
        }
        NamesIterator* CreateNamesIterator() const override { return new CListIterator(m_names); }
        IClonableNamedObjectsFactory* Clone() const override { return new CTaggedFactory(*this); }

    private:
        std::string m_tag;
        std::vector<std::string> m_names;
    };

    class SharedMetadataTest : public ::testing::Test
    {
    protected:
        void SetUp() override { m_liveAtStart = CTaggedFactory::s_Live; }
        // Sets and aggregates delete every factory clone they hold.
        void TearDown() override { EXPECT_EQ(CTaggedFactory::s_Live, m_liveAtStart); }

        int m_liveAtStart = 0;
    };

    TEST_F(SharedMetadataTest, EmptySetGivesNothing)
    {
        const CMTSharedMetadata metadata;
        for (const char* id : {TTypeInfo<IConstCaptureParam>::s_TypeID, TTypeInfo<ICaptureString>::s_TypeID,
                               TTypeInfo<IConstObjectInfo>::s_TypeID})
            EXPECT_EQ(metadata.CreateObject("locked", id, nullptr), nullptr);
        EXPECT_EQ(metadata.CreateObject(nullptr, TTypeInfo<IConstCaptureParam>::s_TypeID, nullptr), nullptr);
        EXPECT_EQ(metadata.CreateObject("locked", nullptr, nullptr), nullptr);
        EXPECT_TRUE(NamesOf(metadata).empty());
    }

    // The standard entries: texts, kinds, access and defaults.
    struct CStandardParamCase
    {
        const char* entry;
        std::function<void(CMTSharedMetadata&)> add;
        bool writable;
        const char* displayName;
        const char* description;
        int type;
        double max;
        double value;
        // The value texts at 0 and 1 for the booleans.
        const char* offText;
        const char* onText;
    };

    std::string TextOf(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    TEST_F(SharedMetadataTest, StandardParameterEntries)
    {
        using namespace Pellam::DataModel;
        const std::vector<CStandardParamCase> cases = {
            {"locked", [](CMTSharedMetadata& m) { AddLockedMetadata(m); }, false, "Locked",
             "Item is Locked when loading presets", 0, 1.0, 1.0, "Off", "On"},
            {"locked", [](CMTSharedMetadata& m) { AddLockedMetadata(m, false); }, true, "Locked",
             "If true, item is Locked when loading presets", 0, 1.0, 0.0, "Off", "On"},
            {"locked", [](CMTSharedMetadata& m) { AddLockedMetadata(m, true); }, true, "Locked",
             "If true, item is Locked when loading presets", 0, 1.0, 1.0, "Off", "On"},
            {"persistent", [](CMTSharedMetadata& m) { AddPersistentMetadata(m, false); }, false, "Persistent",
             "Object not saved if false", 0, 1.0, 0.0, "No", "Yes"},
            {"read_only", [](CMTSharedMetadata& m) { AddReadOnlyMetadata(m); }, false, "Read Only",
             "Object not editable if true", 0, 1.0, 1.0, "No", "Yes"},
            {"is_reference", [](CMTSharedMetadata& m) { AddIsReferenceMetadata(m); }, false, "Is Reference Type",
             "Object can be cloned without much memory usage", 0, 1.0, 1.0, "No", "Yes"},
            {"max_slope", [](CMTSharedMetadata& m) { AddMaxSlopeMetadata(m, 12.5); }, false, "Max Parameter Slope", "",
             2, 12.5, 12.5, nullptr, nullptr},
        };
        for (const CStandardParamCase& testCase : cases)
        {
            SCOPED_TRACE(std::string(testCase.entry) + (testCase.writable ? " writable" : " read-only"));
            CMTSharedMetadata metadata;
            testCase.add(metadata);
            const auto entry = Create<IConstCaptureParam>(metadata, testCase.entry);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(Create<ICaptureParam>(metadata, testCase.entry) != nullptr, testCase.writable);
            const auto& info = entry->GetInfo();
            EXPECT_STREQ(info.GetName(), testCase.displayName);
            EXPECT_STREQ(info.GetDescription(), testCase.description);
            EXPECT_STREQ(info.GetUnit(), "");
            EXPECT_EQ(info.GetType(), testCase.type);
            EXPECT_EQ(info.GetMin(), 0.0);
            EXPECT_EQ(info.GetMax(), testCase.max);
            EXPECT_EQ(info.GetDefault(), testCase.value);
            EXPECT_EQ(entry->GetValue(), testCase.value);
            if (testCase.offText != nullptr)
            {
                EXPECT_EQ(TextOf(info, 0.0), testCase.offText);
                EXPECT_EQ(TextOf(info, 1.0), testCase.onText);
            }
            EXPECT_EQ(NamesOf(metadata), std::vector<std::string>{testCase.entry});
        }
    }

    struct CStandardStringCase
    {
        const char* entry;
        std::function<void(CMTSharedMetadata&, const char*)> add;
        bool writable;
        const char* displayName;
    };

    TEST_F(SharedMetadataTest, StandardStringEntries)
    {
        using namespace Pellam::DataModel;
        const std::vector<CStandardStringCase> cases = {
            {"lock_context", [](CMTSharedMetadata& m, const char* t) { AddLockContextMetadata(m, t); }, false,
             "Lock Context"},
            {"lock_context", [](CMTSharedMetadata& m, const char* t) { AddWritableLockContextMetadata(m, t); }, true,
             "Lock Context"},
            {"persistence_context", [](CMTSharedMetadata& m, const char* t) { AddPersistenceContextMetadata(m, t); },
             false, "Persistence Context"},
            {"load_file_types", [](CMTSharedMetadata& m, const char* t) { AddLoadFileTypesMetadata(m, t); }, false,
             "File Types"},
        };
        for (const CStandardStringCase& testCase : cases)
        {
            SCOPED_TRACE(std::string(testCase.entry) + (testCase.writable ? " writable" : " read-only"));
            CMTSharedMetadata metadata;
            testCase.add(metadata, "Undo;Preset");
            const auto entry = Create<IConstCaptureString>(metadata, testCase.entry);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(Create<ICaptureString>(metadata, testCase.entry) != nullptr, testCase.writable);
            EXPECT_STREQ(entry->GetInfo().GetName(), testCase.displayName);
            EXPECT_STREQ(entry->GetInfo().GetDescription(), "");
            EXPECT_STREQ(entry->GetInfo().GetDefaultValue(), "Undo;Preset");
            EXPECT_STREQ(entry->GetValue(), "Undo;Preset");
        }
    }

    TEST_F(SharedMetadataTest, AddingUnderATakenNameKeepsTheFirstEntry)
    {
        CMTSharedMetadata metadata;
        Pellam::DataModel::AddLockedMetadata(metadata);
        Pellam::DataModel::AddLockedMetadata(metadata, false);
        EXPECT_EQ(Pellam::DataModel::GetLockedMetadata(&metadata), nullptr) << "still read-only";
        {
            // A proxy may not outlive its entry.
            const std::unique_ptr<IConstCaptureParam> locked(Pellam::DataModel::GetConstLockedMetadata(&metadata));
            ASSERT_NE(locked, nullptr);
            EXPECT_EQ(locked->GetValue(), 1.0);
        }

        EXPECT_EQ(metadata.AddParam("locked", CParamInfo(0, 0.0, 1.0, 0.0)), nullptr);
        EXPECT_EQ(metadata.AddConstString("locked", CStringInfo("x", "", "y")), nullptr);
        EXPECT_NE(metadata.AddString("other", CStringInfo("x", "", "y")), nullptr);

        static int deleted = 0;
        struct CCounted : Pellam::Runtime::CDynamicObject
        {
            ~CCounted() override { ++deleted; }
        };
        deleted = 0;
        EXPECT_FALSE(metadata.AddObject("other", new CCounted));
        EXPECT_EQ(deleted, 1) << "a refused object is deleted at once";
        EXPECT_TRUE(metadata.AddObject("third", new CCounted));
        EXPECT_EQ(Sorted(NamesOf(metadata)), (std::vector<std::string>{"locked", "other", "third"}));
        metadata.Clear();
        EXPECT_EQ(deleted, 2);
        EXPECT_TRUE(NamesOf(metadata).empty());
    }

    TEST_F(SharedMetadataTest, AccessorsWithoutASetGiveNull)
    {
        using namespace Pellam::DataModel;
        EXPECT_EQ(GetLockedMetadata(nullptr), nullptr);
        EXPECT_EQ(GetConstLockedMetadata(nullptr), nullptr);
        EXPECT_EQ(GetLockContextMetadata(nullptr), nullptr);
        EXPECT_EQ(GetConstLockContextMetadata(nullptr), nullptr);
        EXPECT_EQ(GetPersistentMetadata(nullptr), nullptr);
        EXPECT_EQ(GetConstPersistentMetadata(nullptr), nullptr);
        EXPECT_EQ(GetConstReadOnlyMetadata(nullptr), nullptr);
        EXPECT_EQ(GetConstIsReferenceMetadata(nullptr), nullptr);
    }

    TEST_F(SharedMetadataTest, FactoriesAreAskedBeforeEntriesLastAddedFirst)
    {
        CMTSharedMetadata metadata;
        metadata.AddConstString("shared", CStringInfo("shared", "entry", ""));
        metadata.AddConstString("entry_only", CStringInfo("entry_only", "entry", ""));
        metadata.AddFactory(CTaggedFactory("first", {"both", "shared", "first_only"}));
        metadata.AddFactory(CTaggedFactory("second", {"both", "second_only"}));

        EXPECT_EQ(SourceOf(metadata, "both"), "second");
        EXPECT_EQ(SourceOf(metadata, "first_only"), "first");
        EXPECT_EQ(SourceOf(metadata, "second_only"), "second");
        EXPECT_EQ(SourceOf(metadata, "shared"), "first");
        EXPECT_EQ(SourceOf(metadata, "entry_only"), "entry");
        EXPECT_EQ(SourceOf(metadata, "unknown"), "<none>");

        // Entry names first, then the factories' in the order they are asked.
        const std::vector<std::string> names = NamesOf(metadata);
        ASSERT_EQ(names.size(), 7u);
        EXPECT_EQ(Sorted({names[0], names[1]}), (std::vector<std::string>{"entry_only", "shared"}));
        EXPECT_EQ(std::vector<std::string>(names.begin() + 2, names.end()),
                  (std::vector<std::string>{"both", "second_only", "both", "shared", "first_only"}));

        // Objects go back to whoever made them.
        const int deletedBefore = CTaggedFactory::s_Deleted;
        void* fromFactory = metadata.CreateObject("both", TTypeInfo<IConstObjectInfo>::s_TypeID, nullptr);
        EXPECT_TRUE(metadata.DeleteObject(fromFactory, TTypeInfo<IConstObjectInfo>::s_TypeID));
        EXPECT_EQ(CTaggedFactory::s_Deleted, deletedBefore + 1);
        void* entry = metadata.CreateObject("entry_only", TTypeInfo<IConstCaptureString>::s_TypeID, nullptr);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(metadata.DeleteObject(entry, TTypeInfo<IConstCaptureString>::s_TypeID));
        EXPECT_FALSE(metadata.DeleteObject(nullptr, "{00000000-0000-0000-0000-000000000000}"));

        metadata.Clear();
        EXPECT_EQ(SourceOf(metadata, "both"), "<none>");
    }

    TEST_F(SharedMetadataTest, AggregateSkipsNullMembersAndChainsNames)
    {
        CNamedObjectsFactoryAggregate aggregate;
        aggregate.Append(nullptr);
        aggregate.Append(new CTaggedFactory("first", {}));
        aggregate.Append(new CTaggedFactory("second", {"a", "b"}));
        EXPECT_EQ(NamesOf(aggregate), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(SourceOf(aggregate, "b"), "second");
        EXPECT_EQ(aggregate.CreateObject(nullptr, TTypeInfo<IConstObjectInfo>::s_TypeID, nullptr), nullptr);
        EXPECT_EQ(aggregate.CreateObject("a", nullptr, nullptr), nullptr);
        EXPECT_FALSE(aggregate.DeleteObject(nullptr, nullptr));

        const std::unique_ptr<IClonableNamedObjectsFactory> clone(aggregate.Clone());
        EXPECT_EQ(NamesOf(*clone), (std::vector<std::string>{"a", "b"}));
        EXPECT_EQ(SourceOf(*clone, "a"), "second");

        const CNamedObjectsFactoryAggregate empty;
        const std::unique_ptr<NamesIterator> names(empty.CreateNamesIterator());
        ASSERT_NE(names, nullptr) << "an iterator even without members";
        names->MoveToFirst();
        EXPECT_TRUE(names->IsAtEnd());
    }

    // A description holds its own copy; switching the copy's lock leaves the original alone, both ways.
    TEST_F(SharedMetadataTest, CloneIsIndependentOfItsSource)
    {
        CMTSharedMetadata source;
        Pellam::DataModel::AddLockedMetadata(source, true);
        Pellam::DataModel::AddPersistentMetadata(source, true);
        Pellam::DataModel::AddWritableLockContextMetadata(source, "Preset");
        source.AddFactory(CTaggedFactory("factory", {"extra"}));
        {
            const std::unique_ptr<ICaptureParam> locked(Pellam::DataModel::GetLockedMetadata(&source));
            ASSERT_NE(locked, nullptr);
            locked->SetValue(0.0);
        }

        const std::unique_ptr<IClonableNamedObjectsFactory> clone(source.Clone());
        EXPECT_EQ(Sorted(NamesOf(*clone)), Sorted(NamesOf(source)));
        EXPECT_EQ(SourceOf(*clone, "extra"), "factory");
        EXPECT_EQ(Pellam::DataModel::GetPersistentMetadata(clone.get()), nullptr) << "read-only stays read-only";

        const std::unique_ptr<ICaptureParam> cloneLocked(Pellam::DataModel::GetLockedMetadata(clone.get()));
        const std::unique_ptr<ICaptureParam> sourceLocked(Pellam::DataModel::GetLockedMetadata(&source));
        ASSERT_NE(cloneLocked, nullptr) << "the clone's entry is writable";
        EXPECT_EQ(cloneLocked->GetValue(), 0.0) << "the current value, not the default";
        EXPECT_EQ(cloneLocked->GetInfo().GetDefault(), 1.0);
        cloneLocked->SetValue(1.0);
        EXPECT_EQ(sourceLocked->GetValue(), 0.0);
        sourceLocked->SetValue(1.0);
        cloneLocked->SetValue(0.0);
        EXPECT_EQ(sourceLocked->GetValue(), 1.0);

        const std::unique_ptr<ICaptureString> cloneContext(Pellam::DataModel::GetLockContextMetadata(clone.get()));
        ASSERT_NE(cloneContext, nullptr);
        cloneContext->SetValue("Undo");
        const std::unique_ptr<IConstCaptureString> sourceContext(
            Pellam::DataModel::GetConstLockContextMetadata(&source));
        EXPECT_STREQ(sourceContext->GetValue(), "Preset");

        // Descriptions clone the set they are given.
        const CObjectInfo info("Object", "", &source);
        const std::unique_ptr<ICaptureParam> infoLocked(Pellam::DataModel::GetLockedMetadata(info.GetMetadata()));
        ASSERT_NE(infoLocked, nullptr);
        infoLocked->SetValue(0.0);
        EXPECT_EQ(sourceLocked->GetValue(), 1.0);
    }

    TEST_F(SharedMetadataTest, CloneCopiesEveryKindOfEntry)
    {
        CMTSharedMetadata source;
        auto* custom = source.AddCustomProperty("custom", CCustomPropertyInfo("Custom", "A property"));
        auto* curve = source.AddConstCurve("curve", CCurveInfo("Curve", "A curve"));
        auto* text = source.AddString("text", CStringInfo("Text", "", "default"));
        ASSERT_NE(custom, nullptr);
        ASSERT_NE(curve, nullptr);
        ASSERT_NE(text, nullptr);
        text->SetValue("changed");
        source.AddObject("plain", new Pellam::Runtime::CDynamicObject);

        const std::unique_ptr<IClonableNamedObjectsFactory> clone(source.Clone());
        EXPECT_EQ(Sorted(NamesOf(*clone)), (std::vector<std::string>{"curve", "custom", "text"}))
            << "an entry of no known kind is left out";
        const auto cloneText = Create<ICaptureString>(*clone, "text");
        ASSERT_NE(cloneText, nullptr);
        EXPECT_STREQ(cloneText->GetValue(), "changed");
        EXPECT_STREQ(cloneText->GetInfo().GetDefaultValue(), "default");
        EXPECT_NE(Create<Pellam::DataModel::ICaptureCustomProperty>(*clone, "custom"), nullptr);
        EXPECT_STREQ(SourceOf(*clone, "custom").c_str(), "A property");
        EXPECT_NE(Create<Pellam::DataModel::IConstCaptureCurve>(*clone, "curve"), nullptr);
        EXPECT_EQ(Create<Pellam::DataModel::ICaptureCurve>(*clone, "curve"), nullptr);
    }

    TEST_F(SharedMetadataTest, ReadOnlyAndReferenceTests)
    {
        const CObjectInfo bare("Object", "", nullptr);
        EXPECT_FALSE(Pellam::DataModel::IsReadOnly(bare));
        EXPECT_FALSE(Pellam::DataModel::IsReferenceType(bare));

        CMTSharedMetadata metadata;
        Pellam::DataModel::AddLockedMetadata(metadata);
        const CObjectInfo withoutEntries("Object", "", &metadata);
        EXPECT_FALSE(Pellam::DataModel::IsReadOnly(withoutEntries));
        EXPECT_FALSE(Pellam::DataModel::IsReferenceType(withoutEntries));

        Pellam::DataModel::AddReadOnlyMetadata(metadata);
        EXPECT_TRUE(Pellam::DataModel::IsReadOnly(CObjectInfo("Object", "", &metadata)));
        EXPECT_FALSE(Pellam::DataModel::IsReferenceType(CObjectInfo("Object", "", &metadata)));
        Pellam::DataModel::AddIsReferenceMetadata(metadata);
        EXPECT_TRUE(Pellam::DataModel::IsReferenceType(CObjectInfo("Object", "", &metadata)));
    }

    // A text read through one proxy while another thread rewrites it through another is never seen torn: both
    // proxies run under the set's lock.
    TEST_F(SharedMetadataTest, ProxiesOnTwoThreadsShareTheSetsLock)
    {
        CMTSharedMetadata metadata;
        Pellam::DataModel::AddWritableLockContextMetadata(metadata, "Preset");
        Pellam::DataModel::AddLockedMetadata(metadata, false);
        const std::string first = "Preset";
        const std::string second = "-Undo;Export;Preset;Something longer than the first";

        const std::unique_ptr<ICaptureString> writer(Pellam::DataModel::GetLockContextMetadata(&metadata));
        const std::unique_ptr<ICaptureParam> lockWriter(Pellam::DataModel::GetLockedMetadata(&metadata));
        ASSERT_NE(writer, nullptr);
        ASSERT_NE(lockWriter, nullptr);
        std::thread writing([&] {
            for (int i = 0; i < 300; ++i)
            {
                writer->SetValue((i % 2 == 0 ? second : first).c_str());
                lockWriter->SetValue(i % 2 == 0 ? 1.0 : 0.0);
            }
        });

        const std::unique_ptr<IConstCaptureString> reader(Pellam::DataModel::GetConstLockContextMetadata(&metadata));
        const std::unique_ptr<IConstCaptureParam> lockReader(Pellam::DataModel::GetConstLockedMetadata(&metadata));
        ASSERT_NE(reader, nullptr);
        bool allWhole = true;
        for (int i = 0; i < 300; ++i)
        {
            const std::string seen = reader->GetValue();
            allWhole = allWhole && (seen == first || seen == second);
            const double locked = lockReader->GetValue();
            allWhole = allWhole && (locked == 0.0 || locked == 1.0);
        }
        writing.join();
        EXPECT_TRUE(allWhole);
        EXPECT_EQ(reader->GetValue(), first);
    }
} // namespace SharedMetadataTest
