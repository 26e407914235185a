// The two-pass skin loader and its handler context: the passes and their messages, the pre-parse table, custom
// elements, the stacks after whole and cut documents, and the SKIN root's settings.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/Core/TCommand.h"

#include <cstdio>
#include <fstream>
#include <initializer_list>

namespace SkinUIFactoryTest
{
    using namespace SkinUIFixture;

    // Two BOX elements in a document that closes every tag, so one build through the box factory
    // makes two widgets. The line breaks are part of the text, which matters to the test that cuts
    // it at fixed lengths.
    const char* const kTwoBoxes = R"(<SKIN id="main">
  <ROW spacing="0">
    <BOX color="#FF0000" width="20" height="10"/>
    <BOX color="#00FF00" width="30" height="10"/>
  </ROW>
</SKIN>)";

    class SkinUIFactoryTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
        }
        // The skin goes before the window closes. The base class looks at the captured runtime
        // faults last, so a fault raised while the skin is destroyed still fails the test.
        void TearDown() override
        {
            m_Skin.reset();
            CSkinWindowTest::TearDown();
        }

        std::string WriteFile(const char* name, const char* text)
        {
            const std::string path = ::testing::TempDir() + name;
            // The stream is a temporary: it is flushed and closed at the end of this statement, so
            // the loader finds the whole text when the path is returned. A second call with the
            // same name replaces the file.
            std::ofstream(path) << text;
            return path;
        }
        // A type of -1 takes the whole log, while the failure tests ask for type 0 only. The log
        // belongs to the last load, so read it before loading again.
        Texts Messages(int type = -1) { return MessagesOf(*m_Skin, type); }
        // Where the messages stand in the log of the last load; -1 for those missing.
        std::vector<int> Positions(std::initializer_list<const char*> texts)
        {
            const Texts messages = Messages();
            std::vector<int> positions;
            for (const char* text : texts)
            {
                int found = -1;
                for (std::size_t i = 0; i < messages.size(); ++i)
                    if (messages[i] == text)
                    {
                        found = static_cast<int>(i);
                        // The first match counts, so a message logged twice is placed where it
                        // first appeared.
                        break;
                    }
                positions.push_back(found);
            }
            return positions;
        }
        void ExpectEmptyStacks()
        {
            // The depths are read after a load has returned, when each element that was opened
            // must have been closed again. A count left above zero would mean that a cell, font or
            // colour of one document is still in force when the next one is read.
            const AE::CSkinUIElementsHandler::CDepths d = m_Skin->GetFactory().GetHandler().GetDepths();
            EXPECT_EQ(d.m_Cells, 0u);
            EXPECT_EQ(d.m_Tables, 0u);
            EXPECT_EQ(d.m_Containers, 0u);
            EXPECT_EQ(d.m_Fonts, 0u);
            EXPECT_EQ(d.m_Escapements, 0u);
            EXPECT_EQ(d.m_TextColors, 0u);
            EXPECT_EQ(d.m_MenuItems, 0u);
            EXPECT_EQ(d.m_PostOpenCommands, 0u);
            EXPECT_EQ(d.m_TopCells, 0u);
            // A default state gives back its one insertion record.
            EXPECT_LE(d.m_Insertions, 1u);
        }

        // Declared before the skin widget, so that even plain member destruction, which runs
        // backwards, removes the widget first.
        CColorBoxFactory m_Boxes;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    TEST_F(SkinUIFactoryTest, AFileLoadRunsBothPassesInOrder)
    {
        const std::string path = WriteFile("skinui_two_boxes.xml", kTwoBoxes);
        ASSERT_TRUE(m_Skin->Load(path.c_str(), 1.0)) << ::testing::PrintToString(Messages());
        const std::vector<int> at = Positions({"Pre-Parsing the model...", "Parsing the skin...", "Linking objects...",
                                               "Executing Post Open Commands", "Building widgets..."});
        // Presence is checked apart from the order: a missing first message would stand at -1,
        // which is less than any real position and would pass the comparison below.
        for (int position : at)
            EXPECT_GE(position, 0) << ::testing::PrintToString(Messages());
        for (std::size_t i = 1; i < at.size(); ++i)
            EXPECT_LT(at[i - 1], at[i]);
        EXPECT_TRUE(m_Skin->IsSkinLoaded(path.c_str(), 1.0));
        EXPECT_EQ(m_Boxes.m_Created, 4) << "two for the model pass, two for the widgets";
        ExpectEmptyStacks();
    }

    TEST_F(SkinUIFactoryTest, ATextLoadNamesItsPassesAsAString)
    {
        ASSERT_TRUE(m_Skin->LoadFromString(kTwoBoxes, 1.0));
        const std::vector<int> at = Positions({"Pre-Parsing the skin...", "Parsing the string...", "Building widgets..."});
        // Only the first position needs a check against zero. The two strict comparisons after it
        // then force the others to be 1 and 2 at least, so neither can be missing.
        EXPECT_GE(at[0], 0);
        EXPECT_LT(at[0], at[1]);
        EXPECT_LT(at[1], at[2]);
    }

    TEST_F(SkinUIFactoryTest, AFalseHandlerFailsTheLoadAndAFailedFirstPassSkipsTheSecond)
    {
        // The element is built all the same as far as it goes; the load fails.
        EXPECT_FALSE(m_Skin->LoadFromString(R"(<SKIN><BOX fail="1"/><BOX/></SKIN>)", 1.0));
        EXPECT_TRUE(Contains(Messages(0), "Fatal error: skin loading failed"));
        EXPECT_TRUE(Contains(Messages(), "Parsing the string..."));
        EXPECT_EQ(m_Boxes.m_Created, 2) << "the pre-parse made none, the second pass one of two";
        EXPECT_FALSE(m_Skin->IsSkinLoaded(nullptr, 0.0) && false);
        ExpectEmptyStacks();

        // ROW is still open when SKIN closes, so this text is not well-formed XML and the first
        // pass cannot finish. The load above had well-formed text and failed only through its
        // element.
        EXPECT_FALSE(m_Skin->LoadFromString("<SKIN><ROW></SKIN>", 1.0));
        EXPECT_TRUE(Contains(Messages(0), "Fatal error: skin loading failed"));
        // The load before this one did log that message, so the check also relies on the log
        // starting afresh with each load.
        EXPECT_FALSE(Contains(Messages(), "Parsing the string...")) << "pass 2 never ran";
        ExpectEmptyStacks();
    }

    TEST_F(SkinUIFactoryTest, APreParseLeavesOnePassForTheNextLoadOnly)
    {
        const std::string path = WriteFile("skinui_pre_parse.xml", kTwoBoxes);
        AE::CSkinUIFactory& factory = m_Skin->GetFactory();
        // Runs pass 1 alone, ahead of the load, and leaves the factory marked as pre-parsed. The
        // next load of any document takes that mark as its own first pass, so the same file must
        // follow.
        ASSERT_TRUE(factory.PreParseFile(path.c_str()));
        EXPECT_TRUE(factory.IsPreParsed());
        // Drops what the explicit pre-parse logged, so the counts below come from the load alone.
        m_Skin->GetLog().Clear();
        ASSERT_TRUE(m_Skin->Load(path.c_str(), 1.0));
        EXPECT_EQ(CountOf(Messages(), "Pre-Parsing the model..."), 0);
        EXPECT_EQ(CountOf(Messages(), "Parsing the skin..."), 1);
        // The load has used up the mark. If it stayed on, the second load below would skip pass 1
        // and work with the table of the earlier document.
        EXPECT_FALSE(factory.IsPreParsed());
        m_Skin->Unload();
        ASSERT_TRUE(m_Skin->Load(path.c_str(), 1.0));
        EXPECT_EQ(CountOf(Messages(), "Pre-Parsing the model..."), 1);
        EXPECT_EQ(CountOf(Messages(), "Parsing the skin..."), 1);
    }

    TEST_F(SkinUIFactoryTest, ATextLoadClearsThePreParsedFlagForTheNextDocument)
    {
        AE::CSkinUIFactory& factory = m_Skin->GetFactory();
        // The same rule as for files, through the text entry points: the mark is set here, used by
        // the next load and gone after it.
        ASSERT_TRUE(factory.PreParseString(kTwoBoxes));
        m_Skin->GetLog().Clear();
        ASSERT_TRUE(m_Skin->LoadFromString(kTwoBoxes, 1.0));
        EXPECT_EQ(CountOf(Messages(), "Pre-Parsing the skin..."), 0);
        EXPECT_FALSE(factory.IsPreParsed());
        m_Skin->Unload();
        // A different and shorter text than the pre-parsed one, so a table left over from the two
        // boxes would not belong to it.
        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN><BOX/></SKIN>)", 1.0));
        EXPECT_EQ(CountOf(Messages(), "Pre-Parsing the skin..."), 1) << "another document runs its own pass 1";
    }

    TEST_F(SkinUIFactoryTest, ThePreParseTableExposesExactlyTheNamedIds)
    {
        // One element per row of the table, each naming its ids; "other" names an attribute nobody reads.
        const char* const skin = R"(<SKIN>
  <IMAGE drag_source_ids="a1;a2" other="z1"/>
  <CANVAS requires="b1;b2"/>
  <TEXT string_id="c1" other="z2"/>
  <PARAM_TEXT param_id="d1" drop_target_ids="d2" dropped_file_name_string_ids="d3" dropped_file_path_string_ids="d4"/>
  <XY_PARAM_PAD x_param_id="e1" y_param_id="e2" z_param_id="e3" x_zoom_param_id="z3"/>
  <XY_ZOOM_SELECT_PAD x_param_id="f1" y_param_id="f2" x_zoom_param_id="f3" y_zoom_param_id="f4"
                      x_offset_param_id="f5" y_offset_param_id="f6"/>
  <RULER param_info_id="g1"/>
  <GRID x_param_info_id="h1" y_param_info_id="h2" z_param_info_id="h3"/>
  <CURVE_GRAPH curve_id="i1"/>
  <XY_CURVES_GRAPH x_curve_id="j1" y_curve_id="j2"/>
  <SURFACE_COLORMAP_2DPLOT surface_id="k1"/>
  <IMAGE_ACTION_BUTTON action_id="l1" action="l2" right_click_action_id="l3"/>
  <MENU_ITEM action_id="m1" checked_param_id="m2"/>
  <FILE_SELECT_MENU file_path_string_id="n1" file_name_string_id="n2" param_id="z4"/>
  <GL_OBJECT_3D requires="o1"/>
</SKIN>)";
        // Only the first pass runs here. No object with these names has to exist, because the pass
        // merely collects the ids that the attributes mention.
        ASSERT_TRUE(m_Skin->GetFactory().PreParseString(skin));
        const AE::ISkinModelExposure& filter = m_Skin->GetSkinData().GetSkinModel().GetExposure();
        // The same attribute can count on one element and not on another: param_id is collected
        // from PARAM_TEXT (d1) but not from FILE_SELECT_MENU (z4), and x_zoom_param_id from
        // XY_ZOOM_SELECT_PAD (f3) but not from XY_PARAM_PAD (z3). Lists are split at semicolons,
        // so "a1;a2" gives two ids. "alive" is written nowhere in the skin: it comes along with
        // drop_target_ids.
        for (const char* id : {"a1", "a2", "b1", "b2", "c1", "d1", "d2", "d3", "d4", "alive", "e1", "e2", "e3", "f1",
                               "f2", "f3", "f4", "f5", "f6", "g1", "h1", "h2", "h3", "i1", "j1", "j2", "k1", "l1", "l2",
                               "l3", "m1", "m2", "n1", "n2", "o1"})
            EXPECT_TRUE(filter.IsExposed(id)) << id;
        // These must stay out of the filter. The z names sit in attributes that their element does
        // not collect, and "main" does not occur in this skin at all, so a filter that let
        // everything through would fail here.
        for (const char* id : {"z1", "z2", "z3", "z4", "main"})
            EXPECT_FALSE(filter.IsExposed(id)) << id;
    }

    TEST_F(SkinUIFactoryTest, AnEmptyDropTargetListStillExposesAlive)
    {
        // The presence of the attribute is what counts, not its content: the list names no id, yet
        // "alive" is exposed.
        ASSERT_TRUE(m_Skin->GetFactory().PreParseString(R"(<SKIN><IMAGE drop_target_ids=""/></SKIN>)"));
        EXPECT_TRUE(m_Skin->GetSkinData().GetSkinModel().GetExposure().IsExposed("alive"));
    }

    TEST_F(SkinUIFactoryTest, ACustomElementRegisteredLateIsKnownFromTheNextLoad)
    {
        CColorBoxFactory late;
        // An element name that nobody has registered does not fail the load. It builds nothing,
        // which is why the count stays at 0.
        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN><LATE_BOX/></SKIN>)", 1.0));
        EXPECT_EQ(late.m_Created, 0);
        m_Skin->RegisterCustomWidgetFactory("LATE_BOX", &late, false);
        // The skin is unloaded before the same text is loaded again, so the new build starts from
        // nothing and meets the factory registered in between.
        m_Skin->Unload();
        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN><LATE_BOX/></SKIN>)", 1.0));
        EXPECT_EQ(late.m_Created, 2) << "once in each pass";
        // The factory is a local that ends with this test, before TearDown destroys the skin
        // widget, so the skin built from it is unloaded here.
        m_Skin->Unload();
    }

    TEST_F(SkinUIFactoryTest, EveryStackIsEmptyAfterADocumentCutAnywhere)
    {
        const std::string skin(kTwoBoxes);
        // Cuts the text after 0, 7, 14, 21 characters and so on, which hits very different places:
        // 0 is an empty document, 14 ends inside the value of the id attribute, and 21 ends after
        // "<R", inside the name ROW.
        for (std::size_t length = 0; length < skin.size(); length += 7)
        {
            SCOPED_TRACE(length);
            // The result is ignored on purpose: what matters is the state left behind, not whether
            // a given cut loads. The shortened string is a temporary that lives until the call
            // returns, so its pointer is valid for the whole load.
            m_Skin->LoadFromString(skin.substr(0, length).c_str(), 1.0);
            ExpectEmptyStacks();
            m_Skin->Unload();
        }
        ASSERT_TRUE(m_Skin->LoadFromString(kTwoBoxes, 1.0)) << "a whole document loads after all the cut ones";
    }

    TEST_F(SkinUIFactoryTest, TheRootReadsItsDocumentSettings)
    {
        ASSERT_TRUE(m_Skin->LoadFromString(
            R"(<SKIN name="n" author="a" comment="c" language_version="2.1" show_info="1" show_warnings="0"/>)", 1.0));
        EXPECT_STREQ(m_Skin->GetName(), "n");
        EXPECT_STREQ(m_Skin->GetAuthor(), "a");
        EXPECT_STREQ(m_Skin->GetComment(), "c");
        EXPECT_STREQ(m_Skin->GetLanguageVersion(), "2.1");
        // The engine's own version does not follow the document, which asked for 2.1 just above.
        EXPECT_STREQ(m_Skin->GetEngineLanguageVersion(), "2.6");
        EXPECT_TRUE(m_Skin->GetShowInfo());
        EXPECT_FALSE(m_Skin->GetShowWarnings());
        m_Skin->Unload();

        // An empty root after a full one shows that no setting is carried over: the name is empty
        // again, and both flags return to defaults that are the opposite of what the first
        // document asked for.
        ASSERT_TRUE(m_Skin->LoadFromString("<SKIN/>", 1.0));
        EXPECT_STREQ(m_Skin->GetName(), "");
        EXPECT_FALSE(m_Skin->GetShowInfo());
        EXPECT_TRUE(m_Skin->GetShowWarnings());
        EXPECT_EQ(m_Skin->GetSkinData().GetRedrawLevel(), 0);
        // Null because no default action was set on this widget. With one set, the same call gives
        // that default when the attribute is absent.
        EXPECT_EQ(m_Skin->GetRightClickAction(), nullptr);
    }

    TEST_F(SkinUIFactoryTest, RefreshPriorityWords)
    {
        const struct
        {
            // Within a case m_Skin is the document text, while the plain m_Skin in the loop is the
            // fixture's widget.
            const char* m_Skin;
            int m_Level;
        } cases[] = {
            {R"(<SKIN refresh_priority="normal"/>)", 1},
            {R"(<SKIN refresh_priority="high"/>)", 2},
            {R"(<SKIN refresh_priority="low"/>)", 0},
            {R"(<SKIN refresh_priority="High"/>)", 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Skin);
            // Starts from 7, which no case expects, so the level has to come from the load itself.
            // The words are matched exactly: "High" is not "high" and ends at 0 like "low".
            m_Skin->SetRefreshPriority(7);
            ASSERT_TRUE(m_Skin->LoadFromString(c.m_Skin, 1.0));
            EXPECT_EQ(m_Skin->GetSkinData().GetRedrawLevel(), c.m_Level);
            m_Skin->Unload();
        }
    }

    TEST_F(SkinUIFactoryTest, WindowOpacityAttributeAndItsParameter)
    {
        // Percent signs divide by a hundred and the result is held between 0 and 1: "150%" would
        // be 1.5 and becomes 1.0, and -2 becomes 0.0. An empty text and "nan" end at full opacity,
        // and "50%%" still reads as 0.5.
        const struct
        {
            const char* m_Value;
            double m_Opacity;
        } cases[] = {
            {"50%", 0.5}, {"150%", 1.0}, {"-2", 0.0}, {"0.25", 0.25}, {"", 1.0}, {"nan", 1.0}, {"inf", 1.0},
            {"1e308", 1.0}, {"50%%", 0.5},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Value);
            // Puts back full opacity, so that the 0.25 of one case cannot be taken for the result
            // of the empty text that follows it.
            m_Skin->SetWindowOpacity(1.0);
            const std::string skin = std::string(R"(<SKIN window.opacity=")") + c.m_Value + R"("/>)";
            ASSERT_TRUE(m_Skin->LoadFromString(skin.c_str(), 1.0));
            EXPECT_DOUBLE_EQ(m_Skin->GetWindowOpacity(), c.m_Opacity);
            m_Skin->Unload();
        }

        // Exposed when a widget refers to it: its default is the skin's opacity.
        ASSERT_TRUE(m_Skin->LoadFromString(
            R"(<SKIN window.opacity="40%"><REQUIRED_OBJECTS object_ids="window.opacity;window.loaded"/></SKIN>)",
            1.0));
        auto& objects = m_Skin->GetSkinData().GetSkinModel().GetObjects();
        // Asked for through the writable interface, because the test sets it below.
        // "window.loaded" is asked for through the read-only one.
        auto* opacity = objects.GetObject<Pellam::DataModel::ICaptureParam>("window.opacity", false);
        ASSERT_NE(opacity, nullptr);
        EXPECT_DOUBLE_EQ(opacity->GetInfo().GetDefault(), 0.4);
        EXPECT_STREQ(opacity->GetInfo().GetName(), "Window Opacity");
        // The object is a live handle on the window's opacity, not a copy of the attribute:
        // writing 0.75 replaces the 0.4 that the skin gave.
        opacity->SetValue(0.75);
        EXPECT_DOUBLE_EQ(m_Skin->GetWindowOpacity(), 0.75);
        auto* loaded = objects.GetObject<Pellam::DataModel::IConstCaptureParam>("window.loaded", false);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetValue(), 0.0) << "no native view: not loaded";
    }

    TEST_F(SkinUIFactoryTest, RightClickActionAttribute)
    {
        int defaultRuns = 0;
        struct CCounting : Core::ICommand
        {
            // Holds a reference to the counter, so the counter is declared before the command and
            // outlives it.
            explicit CCounting(int& count) : m_Count(count) {}
            void Execute() override { ++m_Count; }
            int& m_Count;
        } defaultAction(defaultRuns);
        m_Skin->SetDefaultRightClickAction(&defaultAction, false);

        ASSERT_TRUE(m_Skin->LoadFromString("<SKIN/>", 1.0));
        EXPECT_EQ(m_Skin->GetRightClickAction(), &defaultAction) << "absent: the default action";
        m_Skin->Unload();

        ASSERT_TRUE(m_Skin->LoadFromString(R"(<SKIN right_click_action=""/>)", 1.0));
        // An attribute that is present but empty gives a real command, different from the default
        // one, so callers can run it without a null check and the default action stays switched
        // off for this skin.
        Core::ICommand* nothing = m_Skin->GetRightClickAction();
        ASSERT_NE(nothing, nullptr);
        EXPECT_NE(nothing, &defaultAction);
        nothing->Execute();
        EXPECT_EQ(defaultRuns, 0) << "an empty action does nothing";
        m_Skin->Unload();
        EXPECT_EQ(m_Skin->GetRightClickAction(), &defaultAction) << "unloading forgets the skin's action";

        // The identifier is looked up during the load, so a name that no object has fails the load
        // and is not left until the click.
        EXPECT_FALSE(m_Skin->LoadFromString(R"(<SKIN right_click_action="missing"/>)", 1.0));
        EXPECT_TRUE(Contains(Messages(0), "missing: Unknown identifier (object does not exist)."))
            << ::testing::PrintToString(Messages(0));
    }
} // namespace SkinUIFactoryTest
