/*
 * Exercises the objects a skin model creates and uses at run time: groups filled by name pattern,
 * commands, function folding, property selection and count wrappers. Several tests build their
 * objects by hand, while those that need a factory, a parser or a full model go through
 * CModelBench. Nothing is mocked by a framework; small helper classes write to a counter, a flag,
 * a journal or a file, and the tests read these back afterwards. The opener program is a setting
 * outside the fixture, so its test sets it before the body and resets it afterwards.
 */
#include "AppEngine/SkinModelFactoryTestSupport.h"

#include "Pellam/AppEngine/CAppObjectsDictionary.h"
#include "Pellam/AppEngine/CSkinCollection.h"
#include "Pellam/AppEngine/ISkinCollectionItemFactory.h"
#include "Pellam/AppEngine/SkinModelRuntimeObjects.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/AppEngine/TConstCaptureObjectSelector.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CObjectsGroup.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/TFunctionsOperation.h"
#include "Pellam/System/OpenWithApplication.h"

#include "AppEngine/SkinBindingTestSupport.h"
#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SkinModelRuntimeObjectsTest
{
    using SkinModelFactoryTestSupport::CModelBench;
    using SkinModelFactoryTestSupport::Model;
    namespace AE = Pellam::AppEngine;
    namespace DM = Pellam::DataModel;
    using SkinBindingTestSupport::CCountingObject;

    // Collects the names under which a group holds its members. They are sorted, so the
    // comparisons below don't depend on the order in which the group or the dictionary iterates.
    std::vector<std::string> MemberNames(const DM::CObjectsGroup& group)
    {
        std::vector<std::string> names;
        const std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> iterator(
            group.GetObjects().CreateNamesIterator());
        for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            names.emplace_back(iterator->GetValue());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The text matched by the star in the pattern takes the place of the star in the alias:
    // "eq2_gain" against "eq*_gain" yields "2", which turns "gain*" into "gain2". "other" doesn't
    // match and stays out.
    TEST(SkinGroupListener, PatternMatchesJoinUnderTheirAliasAndFollowTheModel)
    {
        int alive = 0;
        AE::CAppObjectsDictionary dictionary;
        dictionary.AddObject("eq1_gain", new CCountingObject(alive), 1);
        dictionary.AddObject("eq2_gain", new CCountingObject(alive), 1);
        dictionary.AddObject("other", new CCountingObject(alive), 1);
        DM::CObjectsGroup group;
        AE::CGroupModelListener listener(&dictionary, &group, "eq*_gain", "gain*");
        EXPECT_TRUE(listener.Connect());
        EXPECT_EQ(MemberNames(group), (std::vector<std::string>{"gain1", "gain2"}));
        // The alias changes only the name; the group refers to the very object that the dictionary
        // knows as "eq2_gain".
        EXPECT_EQ(group.GetObjects().GetObject("gain2"), dictionary.GetObject("eq2_gain"));
        // A connected listener follows the dictionary, so later additions and removals reach the
        // group with no second Connect.
        dictionary.AddObject("eq3_gain", new CCountingObject(alive), 1);
        EXPECT_EQ(MemberNames(group), (std::vector<std::string>{"gain1", "gain2", "gain3"}));
        dictionary.RemoveObject("eq1_gain");
        EXPECT_EQ(MemberNames(group), (std::vector<std::string>{"gain2", "gain3"}));
        // Disconnect ends the following but leaves the present members in place: "eq4_gain"
        // doesn't join, and gain2 and gain3 stay.
        listener.Disconnect();
        dictionary.AddObject("eq4_gain", new CCountingObject(alive), 1);
        EXPECT_EQ(MemberNames(group), (std::vector<std::string>{"gain2", "gain3"}));

        // Without an alias every member keeps its own name.
        DM::CObjectsGroup plain;
        // Connect also picks up what is already in the dictionary, here eq2, eq3 and eq4, since
        // eq1 was removed above.
        AE::CGroupModelListener own(&dictionary, &plain, "eq*_gain", "");
        EXPECT_TRUE(own.Connect());
        EXPECT_EQ(MemberNames(plain), (std::vector<std::string>{"eq2_gain", "eq3_gain", "eq4_gain"}));
        EXPECT_FALSE(AE::CGroupModelListener(nullptr, &plain, "*", "").Connect());
    }

    // The pattern "eq*" matches three ids, but two of them would close a loop: "eq_all" is the
    // group being filled, and "eq_inner" already holds it. Only "eq_gain" may join.
    TEST(SkinGroupListener, AGroupNeverHoldsItselfOrAGroupThatHoldsIt)
    {
        int alive = 0;
        CModelBench bench;
        AE::IAppObjectsDictionary& dictionary = bench.m_Model.GetObjects();
        auto* all = new DM::CObjectsGroup;
        auto* inner = new DM::CObjectsGroup;
        ASSERT_TRUE(bench.m_Model.AddObjectsGroup("eq_all", static_cast<DM::IObjectsGroup*>(all), nullptr, 1));
        ASSERT_TRUE(bench.m_Model.AddObjectsGroup("eq_inner", static_cast<DM::IObjectsGroup*>(inner), nullptr, 1));
        dictionary.AddObject("eq_gain", new CCountingObject(alive), 1);
        // Must come before the listener connects, so that "eq_inner" already leads back to the
        // group when the pattern is applied.
        ASSERT_TRUE(inner->AddObject("all", dictionary.GetObject("eq_all")));
        AE::CGroupModelListener listener(&dictionary, all, "eq*", "");
        EXPECT_TRUE(listener.Connect());
        const std::vector<std::string> members = MemberNames(*all);
        EXPECT_EQ(std::count(members.begin(), members.end(), "eq_gain"), 1);
        EXPECT_EQ(std::count(members.begin(), members.end(), "eq_all"), 0);
        EXPECT_EQ(std::count(members.begin(), members.end(), "eq_inner"), 0);
        // Capture reaches the members once and returns.
        all->Capture();
        all->Release();

        // The command looks up "eq_all" in the dictionary and passes it to AddObject under the
        // name "me". The group refuses itself on this path too, and the refusal comes back as the
        // result of Execute.
        AE::TConnectWithIdCommand<DM::CObjectsGroup, Pellam::Runtime::IDynamicObject> self(
            &dictionary, all, &DM::CObjectsGroup::AddObject, "eq_all", "me");
        EXPECT_FALSE(self.Execute());
        AE::TConnectWithIdCommand<DM::CObjectsGroup, Pellam::Runtime::IDynamicObject> member(
            &dictionary, all, &DM::CObjectsGroup::AddObject, "eq_gain", "g");
        EXPECT_TRUE(member.Execute());
        EXPECT_EQ(all->GetObjects().GetObject("g"), dictionary.GetObject("eq_gain"));
        // The listener stops first, so that nothing is added to a group while the two are being
        // disconnected from their members.
        listener.Disconnect();
        inner->Disconnect();
        all->Disconnect();
    }

    // Replaces the system's opener with a shell script that appends each argument it receives, on
    // a line of its own, to a file the tests can read.
    class OpenUrlCommandTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_FALSE(m_Folder.Path().empty());
            m_Script = m_Folder / "opener";
            PellamTests::WriteFile(m_Script,
                                   "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done >> \"" +
                                       Arguments() + "\"\n");
            // The script is started as a program, so its owner needs execute permission.
            ASSERT_EQ(chmod(m_Script.c_str(), 0700), 0);
            Pellam::System::SetOpenerProgram(m_Script.c_str());
        }
        void TearDown() override { Pellam::System::SetOpenerProgram(nullptr); }
        std::string Arguments() const { return m_Folder / "arguments"; }
        // Gives an empty text while the script has not run, since the file appears only with the
        // first run.
        std::string Opened() const
        {
            return std::filesystem::exists(Arguments()) ? PellamTests::ReadFile(Arguments()) : "";
        }

        PellamTests::CTestFolder m_Folder;
        std::string m_Script;
    };

    TEST_F(OpenUrlCommandTest, OpensTheStringsValueAtExecute)
    {
        AE::COpenUrlFunctionWrapperCommand command;
        command.Execute();
        EXPECT_EQ(Opened(), "");
        DM::Objects::CCaptureString url("https://example.com/a");
        command.Connect(&url);
        // Set after Connect, so the result shows that the command reads the string when executed.
        // The semicolon and the space arrive inside one argument; a shell parsing the value would
        // have split it.
        url.SetValue("https://example.com/b; ls");
        command.Execute();
        EXPECT_EQ(Opened(), "https://example.com/b; ls\n");
        command.Disconnect();
        // The script appends, so another run would have added a second line; the unchanged text
        // proves that a disconnected command starts nothing.
        command.Execute();
        EXPECT_EQ(Opened(), "https://example.com/b; ls\n");
    }

    // Slots are folded from the left: (8 / 2) / 2 = 2. Folding from the right would give 8 / (2 /
    // 2) = 8. A single slot yields its own value.
    TEST(SkinModelTemplates, DivisionFoldsItsSlotsInOrder)
    {
        using CDivision = Pellam::Math::TFunctionsOperation<&Pellam::Math::FunctionsLibrary::Division>;
        CDivision division(3, true);
        division.SetFunction(0, new Pellam::Math::CConstantFunction(8));
        division.SetFunction(1, new Pellam::Math::CConstantFunction(2));
        division.SetFunction(2, new Pellam::Math::CConstantFunction(2));
        EXPECT_EQ(division.Evaluate(0), 2);
        std::unique_ptr<Pellam::Math::IFunction> copy(division.Clone());
        EXPECT_EQ(copy->Evaluate(1), 2);
        CDivision first(1, true);
        first.SetFunction(0, new Pellam::Math::CConstantFunction(8));
        EXPECT_EQ(first.Evaluate(0), 8);
    }

    // A do-nothing item factory whose destructor raises a flag, which lets a test see when its
    // owner deletes it. The flag is held by reference and must outlive the factory.
    class CDeletedItemFactory : public AE::ISkinCollectionItemFactory
    {
    public:
        explicit CDeletedItemFactory(bool& deleted) : m_Deleted(deleted) {}
        ~CDeletedItemFactory() override { m_Deleted = true; }
        int GetCount() const override { return 0; }
        void BeginUpdate() override {}
        void Grow(int) override {}
        bool CreateItem(int, const char*, const Pellam::Containers::IConstNamedAttributes&) override { return true; }
        bool CreateTemplateItem(int, const char*, const Pellam::Containers::IConstNamedAttributes&) override
        {
            return true;
        }
        DM::ICollectionItem* DetachItem(int) override { return nullptr; }
        DM::ICollectionItem* GetItem(int) override { return nullptr; }
        void Shrink(int) override {}
        void EndUpdate(bool) override {}
        AE::ISkinModel* GetModel() override { return nullptr; }

    private:
        bool& m_Deleted;
    };

    TEST(SkinModelTemplates, AnItemFactoryWithNothingPendingIsDeleted)
    {
        CModelBench bench;
        bool deleted = false;
        // The call takes over the factory. With no collection waiting for one, it is deleted
        // before the call returns, and the result is still true.
        EXPECT_TRUE(bench.m_Factory->SetPendingCollectionItemFactory(new CDeletedItemFactory(deleted)));
        EXPECT_TRUE(deleted);
        deleted = false;
        EXPECT_TRUE(bench.m_Factory->SetPendingForEachItemFactory(new CDeletedItemFactory(deleted)));
        EXPECT_TRUE(deleted);
    }

    // Writes its label into a shared journal when executed. Several of them on one vector reveal
    // the order in which different events fire.
    class CJournal : public Pellam::Core::ICommand
    {
    public:
        CJournal(std::vector<std::string>& journal, const char* what) : m_Journal(journal), m_What(what) {}
        void Execute() override { m_Journal.emplace_back(m_What); }

    private:
        std::vector<std::string>& m_Journal;
        const char* m_What;
    };

    // A selector passes on the capture state of its selected source. Moving to a captured source
    // reports capture before the change, and moving away from it reports the change before the
    // release, so the change always falls inside the bracket.
    TEST(SkinPropertySelector, SwitchingSourcesBracketsLikeAGesture)
    {
        DM::Objects::CCaptureCustomProperty captured;
        DM::Objects::CCaptureCustomProperty free;
        captured.GetWritableInfo().SetName("captured");
        DM::CConstPropertySelector selector;
        std::vector<std::string> journal;
        CJournal changed(journal, "changed");
        CJournal capture(journal, "capture");
        CJournal release(journal, "release");
        selector.GetValueChangedEvent().AddListener(changed);
        selector.GetCaptureEvent().AddListener(capture);
        selector.GetReleaseEvent().AddListener(release);
        selector.AddSource(&captured);
        selector.AddSource(&free);
        EXPECT_EQ(selector.GetSelectedIndex(), -1);
        // Captured before being selected, so the capture event can only come from the switch
        // itself.
        captured.Capture();
        selector.Select(0);
        EXPECT_EQ(journal, (std::vector<std::string>{"capture", "changed"}));
        EXPECT_STREQ(selector.GetInfo().GetName(), "captured");
        journal.clear();
        // An index past the end is held to the last source, so 5 becomes 1.
        selector.Select(5);
        EXPECT_EQ(selector.GetSelectedIndex(), 1);
        EXPECT_EQ(journal, (std::vector<std::string>{"changed", "release"}));
        journal.clear();
        // A negative index becomes -1, meaning no selection. The selector then shows an empty name
        // and its value is the default value object of its own info.
        selector.Select(-7);
        EXPECT_EQ(selector.GetSelectedIndex(), -1);
        EXPECT_STREQ(selector.GetInfo().GetName(), "");
        EXPECT_EQ(&selector.GetValue(), &selector.GetInfo().GetDefaultValue());
        selector.Clear();
        captured.Release();
    }

    TEST(SkinPropertySelector, AnUnresolvedIdLeavesTheOthersInOrder)
    {
        CModelBench bench;
        EXPECT_FALSE(bench.Parse(Model("<PROPERTY id='a'/><PROPERTY id='b'/>"
                                       "<CONST_PROPERTY_SELECTOR id='s' object_ids='a;missing;b'/>")));
        EXPECT_TRUE(bench.Logged("missing: Unknown identifier (object does not exist)."));
        DM::ICaptureParam* index = bench.Param("s.selected_index");
        ASSERT_NE(index, nullptr);
        // "missing" takes no slot, so "a" is 0 and "b" is 1, and an index of 2 is held to 1. The
        // parse reports failure, yet the selector exists and is usable.
        index->SetValue(2);
        EXPECT_EQ(index->GetValue(), 1);
        auto* selector = dynamic_cast<DM::CConstPropertySelector*>(bench.Get<DM::IConstCaptureCustomProperty>("s"));
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->GetSourceCount(), 2);
    }

    TEST(SkinModelTemplates, CountWrappers)
    {
        AE::CSkinCollection collection("c");
        AE::TSettingParam<AE::CSkinCollection, int> count(
            &collection, [](AE::CSkinCollection& c) { return c.GetCount(); },
            [](AE::CSkinCollection& c, int n) { c.SetCount(n); }, &collection.GetChangedEvent());
        // The value passes through int, which cuts off the fraction: 2.9 becomes 2, where rounding
        // would give 3.
        count.SetValue(2.9);
        EXPECT_EQ(collection.GetCount(), 2);
        EXPECT_EQ(count.GetValue(), 2);

        AE::CForEachSkinCollection each("f");
        AE::TConstSettingParam<AE::CForEachSkinCollection, int> eachCount(
            &each, [](AE::CForEachSkinCollection& c) { return c.GetCount(); }, &each.GetChangedEvent());
        // Viewed through the read-only interface so that the cast can ask the object at run time
        // whether it is writable as well.
        DM::IConstCaptureParam* seen = &eachCount;
        EXPECT_EQ(dynamic_cast<DM::ICaptureParam*>(seen), nullptr);
        EXPECT_EQ(eachCount.GetValue(), 0);
    }
} // namespace SkinModelRuntimeObjectsTest
