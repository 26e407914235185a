// Drag sources and drop targets on skin widgets, driven by synthetic drags: model objects dragged between two
// widgets, the operations offered and performed, the wiring errors, and files dropped from another process.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/SkinUI/CGUISkinData.h"
#include "Platform/AppKit/NSDragging.h"
#include "Platform/AppKit/NSEvent.h"
#include "Platform/AppKit/Testing/DraggingTesting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace SkinDragDropTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::IConstCaptureParam;

    // The skin's objects: three dragged parameters, two that receive, and the file strings. The model has "alive".
    constexpr const char* kObjects = R"(
  <PARAM id="a" min="0" max="10" default="0"/>
  <PARAM id="b" min="0" max="10" default="0"/>
  <PARAM id="c" min="0" max="10" default="0"/>
  <PARAM id="x" min="0" max="10" default="0"/>
  <PARAM id="y" min="0" max="10" default="0"/>
  <STRING id="path" default=""/>
  <STRING id="name" default=""/>
  <FUNCTION_INVOKE_ACTION id="act" function="OpenUrl" arg_url="'about:blank'"/>)";

    // Counts the skin's edit gestures.
    struct CCount : Core::ICommand
    {
        // Attached to the skin's capture and release events, so it runs once for each one the skin
        // reports.
        void Execute() override { ++m_N; }
        int m_N = 0;
    };

    // Each test loads a two-widget skin with Load, sets objects with Set, plays the mouse with
    // DragToTarget and Release, and reads the outcome through Value, Text and the two counters. A
    // test that loads more than once calls Unload in between, because Load attaches the counters
    // to the skin's events each time and Unload is what detaches them.
    class SkinDragDropTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            // The skin is given the address of m_Boxes, so the factory has to outlive it. TearDown
            // destroys the skin first, and the order of the members gives the same result.
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
            // mkdtemp writes the final name over the six X characters, so this has to be a
            // writable array and not a pointer to a literal. Every test gets a folder of its own.
            char folder[] = "/tmp/skindragdropXXXXXX";
            ASSERT_NE(mkdtemp(folder), nullptr);
            m_Folder = folder;
        }
        void TearDown() override
        {
            // The order matters: the counters leave the skin's events while the skin still exists,
            // then the skin goes, then the files it was loaded from, and the base fixture is taken
            // down last.
            Unload();
            m_Skin.reset();
            std::filesystem::remove_all(m_Folder);
            CSkinWindowTest::TearDown();
        }

        // Two widgets of 100 x 100 side by side: "from" at x 0..99 and "to" at x 100..199; the attributes go into
        // their elements. The load's result is returned; the skin is shown either way.
        bool Load(const std::string& fromAttributes, const std::string& toAttributes)
        {
            // The skin is put together as text and written to a file, so a test can place any
            // attributes, an id included, into either BOX. A widget without an id is allowed: the
            // list of exposed objects still names its state objects, and the load succeeds all the
            // same.
            std::string skin = R"(<SKIN width="300" height="200" internal_v_align="top">)";
            skin += R"(<EXPOSED_OBJECTS object_ids="from.dragging;from.drag_operation;from.drag_enabled;)"
                    R"(to.dropping;to.drop_operation;to.drop_enabled;a;b;c;x;y;path;name;alive;act"/>)";
            skin += kObjects;
            skin += R"(<ROW h_align="left" v_align="top"><BOX width="100" height="100" mouse_sensitive="true" )" + fromAttributes +
                    R"(/><BOX width="100" height="100" mouse_sensitive="true" )" + toAttributes + "/></ROW></SKIN>";
            const std::string path = m_Folder + "/skin.xml";
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before Load reads the file.
            std::ofstream(path) << skin;
            const bool loaded = m_Skin->Load(path.c_str(), 1.0);
            // The counters start from zero on each load and are attached only after the view
            // exists and its events have run. What a test counts is therefore its own gestures and
            // not activity from loading or showing the skin.
            m_Captures.m_N = 0;
            m_Releases.m_N = 0;
            EXPECT_TRUE(m_Skin->CreateInNativeView(Content()));
            Testing::ProcessEvents();
            m_Skin->GetSkinData().GetCaptureEvent().AddListener(m_Captures);
            m_Skin->GetSkinData().GetReleaseEvent().AddListener(m_Releases);
            // Tells Unload that there are listeners to remove.
            m_Listening = true;
            return loaded;
        }

        // May run twice for one load, once from the test and once from TearDown. The flag makes
        // the second call skip the removal, and the listeners are removed before the skin drops
        // its content.
        void Unload()
        {
            if (m_Listening)
            {
                m_Skin->GetSkinData().GetCaptureEvent().RemoveListener(m_Captures);
                m_Skin->GetSkinData().GetReleaseEvent().RemoveListener(m_Releases);
                m_Listening = false;
            }
            m_Skin->Unload();
        }
        // Returns the object without asking for an interface, which is the form the export writer
        // in Document takes.
        Pellam::Runtime::IDynamicObject* Find(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject(id);
        }
        // Asks for the read-only interface, so it serves the state objects such as "from.dragging"
        // as well as the writable parameters.
        double Value(const char* id)
        {
            auto* object =
                m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>(id, false);
            // A fatal assertion cannot be used in a function that returns a value, so a missing
            // object is recorded here and the value below stands in. It is a number no test
            // expects, so a comparison with 0 or 1 fails too instead of passing by chance.
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        void Set(const char* id, double value)
        {
            auto* object = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(id, false);
            ASSERT_NE(object, nullptr) << id;
            // The change is made as a complete edit, from capture to release. It does not show in
            // the two counters: the first test sets "a" and still finds no release while the drag
            // is under way.
            object->Capture();
            object->SetValue(value);
            object->Release();
        }
        std::string Text(const char* id)
        {
            auto* object = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureString>(id, false);
            EXPECT_NE(object, nullptr) << id;
            // A missing object and a null value both give "(null)", which keeps them apart from a
            // string that is really empty.
            return object != nullptr && object->GetValue() != nullptr ? object->GetValue() : "(null)";
        }

        // Presses in "from", drags far enough to begin a drag, and moves over "to".
        void DragToTarget(unsigned long flags = 0)
        {
            // The press and the first move both lie in "from" (x 20 and 40, below 100), so the 20
            // units between them begin the drag there. The second move lands at x 150, inside
            // "to". The same modifier flags go with every event, because they decide between move
            // and copy.
            Testing::MouseDown(m_Window, At(20, 50), 0, flags);
            Testing::MouseMove(m_Window, At(40, 50), flags);
            Testing::MouseMove(m_Window, At(150, 50), flags);
        }
        // Lets go at the point where DragToTarget stopped. When no drag has begun, this simply
        // ends the press, so the next attempt starts with the button up.
        void Release(unsigned long flags = 0) { Testing::MouseUp(m_Window, At(150, 50), 0, flags); }

        // Declared before m_Skin, so it is destroyed after it.
        CColorBoxFactory m_Boxes;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
        std::string m_Folder;
        CCount m_Captures;
        CCount m_Releases;
        bool m_Listening = false;
    };

    // ---- Objects between two widgets

    TEST_F(SkinDragDropTest, AMoveCopiesTheObjectsAndResetsTheSourcesOptionMakesItACopy)
    {
        const struct
        {
            // The modifier held during the whole drag: none gives a move, Option a copy.
            unsigned long m_Flags;
            // What "a" holds afterwards when the target does not contain it: its default 0 after a
            // move, its 7 after a copy. Only the second loop reads this.
            double m_SourceAfter;
            // The number "to.drop_operation" shows while the drag is over the target: 2 for a
            // move, 1 for a copy. It is 0 when nothing is being dropped.
            double m_Operation;
        } cases[] = {
            {0, 0.0, 2.0},
            {AppKit::NSEventModifierFlagOption, 7.0, 1.0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Flags);
            // The target lists the dragged object itself beside "x". With "a" at 7, the drop
            // writes 7 to both, and the reset that follows a move elsewhere must not wipe the 7
            // just written to "a".
            ASSERT_TRUE(Load(R"(id="from" drag_source_ids="a")", R"(id="to" drop_target_ids="a;x")"));
            Set("a", 7.0);
            EXPECT_EQ(Value("from.dragging"), 0.0);
            EXPECT_EQ(Value("to.dropping"), 0.0);
            DragToTarget(c.m_Flags);
            ASSERT_TRUE(Testing::IsDragging());
            EXPECT_EQ(Value("from.dragging"), 1.0);
            EXPECT_EQ(Value("to.dropping"), 1.0);
            EXPECT_EQ(Value("to.drop_operation"), c.m_Operation);
            // The gesture opens when the drag begins and stays open over the target, so at this
            // point there is one capture and no release yet.
            EXPECT_EQ(m_Captures.m_N, 1) << "source and target are one gesture";
            EXPECT_EQ(m_Releases.m_N, 0);
            Release(c.m_Flags);
            EXPECT_FALSE(Testing::IsDragging());
            EXPECT_EQ(Value("x"), 7.0) << "the target's other object received the data";
            EXPECT_EQ(Value("a"), 7.0) << "a move onto a target holding the dragged object keeps what it wrote";
            // All four state objects fall back to 0 with the drop, whichever operation was
            // performed.
            EXPECT_EQ(Value("from.dragging"), 0.0);
            EXPECT_EQ(Value("from.drag_operation"), 0.0);
            EXPECT_EQ(Value("to.dropping"), 0.0);
            EXPECT_EQ(Value("to.drop_operation"), 0.0);
            // Writing to the target opened no second gesture: the one capture from the start of
            // the drag is closed by one release.
            EXPECT_EQ(m_Captures.m_N, 1);
            EXPECT_EQ(m_Releases.m_N, 1);
            Unload();
        }

        // A target that does not hold the dragged object: after a move the source is back at its default.
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Flags);
            // Here "a" is not among the receivers, so nothing writes it back and the effect of the
            // move on the source can be seen.
            ASSERT_TRUE(Load(R"(id="from" drag_source_ids="a")", R"(id="to" drop_target_ids="x")"));
            Set("a", 7.0);
            DragToTarget(c.m_Flags);
            Release(c.m_Flags);
            EXPECT_EQ(Value("x"), 7.0);
            EXPECT_EQ(Value("a"), c.m_SourceAfter);
            Unload();
        }
    }

    TEST_F(SkinDragDropTest, DragOperationsSetWhatTheDragOffers)
    {
        using AppKit::NSDragOperationCopy;
        using AppKit::NSDragOperationLink;
        using AppKit::NSDragOperationMove;
        // Without the attribute a drag offers copy and move but not link. The words are separated
        // by semicolons and read without regard to case, and the attribute replaces the default
        // set instead of adding to it: "Copy" alone takes move away.
        const struct
        {
            const char* m_Attribute;
            AppKit::NSDragOperation m_Offered;
        } cases[] = {
            {"", NSDragOperationCopy | NSDragOperationMove},
            {R"(drag_operations="MOVE;LINK")", NSDragOperationMove | NSDragOperationLink},
            {R"(drag_operations="Copy")", NSDragOperationCopy},
            {R"(drag_operations="copy;move;link")", NSDragOperationCopy | NSDragOperationMove | NSDragOperationLink},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Attribute);
            // The literal ends in a space, which separates the attribute added after it from the
            // one before.
            ASSERT_TRUE(Load(std::string(R"(id="from" drag_source_ids="a" )") + c.m_Attribute,
                             R"(drop_target_ids="x")"));
            DragToTarget();
            ASSERT_TRUE(Testing::IsDragging());
            // Only the three operations the attribute can name are compared; other bits in the
            // offered mask are left out of the test.
            EXPECT_EQ(Testing::OfferedOperations() & (NSDragOperationCopy | NSDragOperationMove | NSDragOperationLink),
                      c.m_Offered);
            // Ends the drag before the skin goes, so the next case begins with no drag under way.
            Release();
            Unload();
        }
    }

    TEST_F(SkinDragDropTest, OnlyUnknownOperationWordsAllowNothingAndTheGestureEndsAtOnce)
    {
        // The list has an unknown word, an empty entry and "Moves", which shows that a word must
        // match as a whole and not merely begin like a known one. Nothing is left to offer, yet
        // the load succeeds.
        ASSERT_TRUE(Load(R"(id="from" drag_source_ids="a" drag_operations="bogus;;Moves")", R"(drop_target_ids="x")"));
        Set("a", 3.0);
        DragToTarget();
        EXPECT_FALSE(Testing::IsDragging());
        // The gesture is captured even though no drag can start, so it has to be released right
        // away to keep captures and releases paired.
        EXPECT_EQ(m_Captures.m_N, 1);
        EXPECT_EQ(m_Releases.m_N, 1) << "released at once";
        EXPECT_EQ(Value("from.dragging"), 0.0);
        Release();
        // With no drag there is neither a drop nor a move: the target stays at its default and the
        // source keeps its 3.
        EXPECT_EQ(Value("x"), 0.0);
        EXPECT_EQ(Value("a"), 3.0);
    }

    // The connection still wires the other ids, but its false result fails the load.
    TEST_F(SkinDragDropTest, AMissingIdAmongThreeIsReportedAndTheOthersAreWired)
    {
        EXPECT_FALSE(Load(R"(drag_source_ids="a;nothere;b")", R"(drop_target_ids="x;y")"));
        const Texts errors = MessagesOf(*m_Skin, 0);
        // Exactly one message, so the missing id is reported once and not again for each of its
        // neighbours.
        EXPECT_EQ(CountOf(errors, "nothere: Unknown identifier (object does not exist)."), 1)
            << ::testing::PrintToString(errors);
        for (const char* id : {"a", "b"})
        {
            // Neither of the two wiring errors may name an id that is fine, even though it stands
            // beside one that fails.
            EXPECT_FALSE(Contains(errors, std::string(id) + ": Unknown identifier (object does not exist)."));
            EXPECT_FALSE(Contains(errors, std::string(id) + ": cannot use as drag source, object is not serializable."));
        }
    }

    TEST_F(SkinDragDropTest, WiringErrorsAreReported)
    {
        const struct
        {
            const char* m_From;
            const char* m_To;
            // Each case breaks one list in one way: only separators, an id that does not exist, or
            // an object that exists but cannot be written out or read in. The action "act" fails
            // in both roles, and the read-only state "to.dropping" fails as a target.
            const char* m_Message;
        } cases[] = {
            {R"(drag_source_ids=";")", "", "drag_source_ids string is empty"},
            {R"(drag_source_ids="path.nothing")", "", "path.nothing: Unknown identifier (object does not exist)."},
            {"", R"(drop_target_ids="x;missing")", "missing: Unknown identifier (object does not exist)."},
            {R"(drag_source_ids="act")", "", "act: cannot use as drag source, object is not serializable."},
            {"", R"(drop_target_ids="x;act")", "act: cannot use as drop target, object is not deserializable."},
            {"", R"(id="to" drop_target_ids="to.dropping")",
             "to.dropping: cannot use as drop target, object is not deserializable."},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Message);
            // A single bad id fails the whole load, also when the list holds a good one, as in
            // "x;missing".
            EXPECT_FALSE(Load(c.m_From, c.m_To));
            EXPECT_TRUE(Contains(MessagesOf(*m_Skin, 0), c.m_Message))
                << ::testing::PrintToString(MessagesOf(*m_Skin));
            Unload();
        }
    }

    TEST_F(SkinDragDropTest, EnableAttributesNeedAnIdAndAnEmptyTargetListReceivesNothing)
    {
        // Without an id "drag_enabled" is not read: the widget still drags.
        ASSERT_TRUE(Load(R"(drag_source_ids="a" drag_enabled="false")", R"(id="to" drop_target_ids="")"));
        // An empty drop_target_ids is no wiring error, unlike a drag_source_ids of only
        // separators. The drag begins, but the target never reports dropping, and since no move is
        // performed "a" keeps its 6.
        Set("a", 6.0);
        DragToTarget();
        EXPECT_TRUE(Testing::IsDragging());
        EXPECT_EQ(Value("to.dropping"), 0.0) << "no receivers: nothing acceptable";
        Release();
        EXPECT_EQ(Value("a"), 6.0);
        EXPECT_EQ(Value("x"), 0.0);
        Unload();

        // With an id it is, and the object follows.
        ASSERT_TRUE(Load(R"(id="from" drag_source_ids="a" drag_enabled="false")", R"(drop_target_ids="x")"));
        // The attribute supplies the starting value of the object, here 0 for "false".
        EXPECT_EQ(Value("from.drag_enabled"), 0.0);
        DragToTarget();
        EXPECT_FALSE(Testing::IsDragging());
        Release();
        // Changing the object is enough to enable dragging; the skin is not loaded again.
        Set("from.drag_enabled", 1.0);
        Set("a", 2.0);
        DragToTarget();
        EXPECT_TRUE(Testing::IsDragging());
        Release();
        EXPECT_EQ(Value("x"), 2.0);
    }

    TEST_F(SkinDragDropTest, TheStateObjectsAreReadOnly)
    {
        ASSERT_TRUE(Load(R"(id="from" drag_source_ids="a")", R"(id="to" drop_target_ids="x")"));
        auto& objects = m_Skin->GetSkinData().GetSkinModel().GetObjects();
        // The same id is looked up under both interfaces. The read-only one is found and the
        // writable one is null, so a skin can show these states but not set them.
        for (const char* id : {"from.dragging", "from.drag_operation", "to.dropping", "to.drop_operation"})
        {
            EXPECT_NE(objects.GetObject<IConstCaptureParam>(id, false), nullptr) << id;
            EXPECT_EQ(objects.GetObject<ICaptureParam>(id, false), nullptr) << id;
        }
        // Both switches exist and can be written although the markup gives neither drag_enabled
        // nor drop_enabled.
        EXPECT_NE(objects.GetObject<ICaptureParam>("from.drag_enabled", false), nullptr);
        EXPECT_NE(objects.GetObject<ICaptureParam>("to.drop_enabled", false), nullptr);
    }

    TEST_F(SkinDragDropTest, TheSkinUnloadsInTheMiddleOfADrag)
    {
        ASSERT_TRUE(Load(R"(id="from" drag_source_ids="a")", R"(id="to" drop_target_ids="x")"));
        DragToTarget();
        ASSERT_TRUE(Testing::IsDragging());
        // Takes source and target away while the session is still running. The mouse-up that
        // follows must end the drag without either widget.
        Unload();
        Release();
        EXPECT_FALSE(Testing::IsDragging());
    }

    // ---- Files from another process

    class SkinFileDropTest : public SkinDragDropTest
    {
    protected:
        // An object document holding value for the parameters, written by the skin's own writer.
        std::string Document(const char* name, double value)
        {
            // Parameter "c" serves only as the carrier: no file test lists it as a receiver, and
            // it goes back to 0 after the export. The written document is not tied to its id, as
            // it later loads into "x" or "y". A skin must already be loaded, because the object
            // lives in its model.
            Set("c", value);
            const std::string path = m_Folder + "/" + name;
            EXPECT_TRUE(AE::WriteExportFile(*Find("c"), path.c_str(), "", ""));
            Set("c", 0.0);
            return path;
        }
        AppKit::NSDragOperation DropFile(const std::string& path, unsigned long flags = 0)
        {
            // The foreign drag enters over "to" and offers both copy and move; the accepted drops
            // in these tests all report copy.
            if (!Testing::EnterForeignFileDrag(m_Window, At(150, 50), {path},
                                               AppKit::NSDragOperationCopy | AppKit::NSDragOperationMove, flags))
                return 999;
            // Read between enter and drop, because the drop sets the state back to 0. The target
            // therefore needs the id "to" in every file test.
            m_Entered = Value("to.dropping");
            return Testing::DropForeignDrag(m_Window, At(150, 50), flags);
        }

        // Starts at -1, which is neither answer of the state object, so it shows that no drag has
        // entered yet.
        double m_Entered = -1;
    };

    TEST_F(SkinFileDropTest, AcceptedExtensionsKeepTheirCaseAndTheStringsFollowALoad)
    {
        // Commas separate the patterns that belong to one target; semicolons would begin the entry
        // of the next target.
        ASSERT_TRUE(Load("", R"(id="to" drop_target_ids="x" drop_file_types="*.wav,*.aif"
            dropped_file_path_string_ids="path" dropped_file_name_string_ids="name")"));
        const std::string upper = Document("X.WAV", 3.0);
        // The pattern "*.wav" does not match "X.WAV". The refusal comes as the drag enters, so
        // neither the value nor the path string changes.
        EXPECT_EQ(DropFile(upper), AppKit::NSDragOperationNone);
        EXPECT_EQ(m_Entered, 0.0) << "refused at enter";
        EXPECT_EQ(Value("x"), 0.0);
        EXPECT_EQ(Text("path"), "");

        const std::string lower = Document("x.wav", 4.0);
        EXPECT_EQ(DropFile(lower), AppKit::NSDragOperationCopy);
        EXPECT_EQ(m_Entered, 1.0);
        EXPECT_EQ(Value("x"), 4.0);
        // The first string receives the full path, the second only the name without folder and
        // extension: ".../x.wav" gives "x".
        EXPECT_EQ(Text("path"), lower);
        EXPECT_EQ(Text("name"), "x");
        EXPECT_EQ(Value("to.dropping"), 0.0);
    }

    TEST_F(SkinFileDropTest, AnEmptyFileTypeEntryGivesThatTargetNoFileReceiver)
    {
        // The entries pair with the targets by position: the empty first one belongs to "x", and
        // "*.wav" to "y". The file with 5 therefore changes "y" and leaves "x" at 0.
        ASSERT_TRUE(Load("", R"(id="to" drop_target_ids="x;y" drop_file_types=";*.wav")"));
        const std::string file = Document("take.wav", 5.0);
        EXPECT_EQ(DropFile(file), AppKit::NSDragOperationCopy);
        EXPECT_EQ(Value("x"), 0.0);
        EXPECT_EQ(Value("y"), 5.0);
    }

    TEST_F(SkinFileDropTest, AliveIsOffWhileAFileLoadsAndTheDropIsOneGesture)
    {
        ASSERT_TRUE(Load("", R"(id="to" drop_target_ids="x" drop_file_types="*.*")"));
        auto* x = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>("x", false);
        ASSERT_NE(x, nullptr);
        // Notes the value of "alive" at each change of "x", which is the only way to see a state
        // that is back to 1 by the time the drop returns.
        struct CAliveAtChange : Core::ICommand
        {
            void Execute() override { m_Seen.push_back(m_Alive->GetValue()); }
            const IConstCaptureParam* m_Alive = nullptr;
            std::vector<double> m_Seen;
        } probe;
        probe.m_Alive =
            m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>("alive", false);
        ASSERT_NE(probe.m_Alive, nullptr);
        const std::string file = Document("any.dat", 8.0);
        // Attached around the drop alone. The probe is a local object, so it has to be removed
        // again before the test ends, and no fatal assertion stands between the two calls.
        x->GetValueChangedEvent().AddListener(probe);
        EXPECT_EQ(DropFile(file), AppKit::NSDragOperationCopy);
        x->GetValueChangedEvent().RemoveListener(probe);
        EXPECT_EQ(Value("x"), 8.0);
        // Fatal, because front() on an empty vector is undefined.
        ASSERT_FALSE(probe.m_Seen.empty());
        EXPECT_EQ(probe.m_Seen.front(), 0.0);
        EXPECT_EQ(Value("alive"), 1.0);
        EXPECT_EQ(m_Captures.m_N, 1);
        EXPECT_EQ(m_Releases.m_N, 1);
    }

    TEST_F(SkinFileDropTest, OnlyRegularFilesWithinTheBoundAreTaken)
    {
        // The previous test shows that this pattern takes a ".dat" file, so the three names ending
        // in ".dat" below are not refused for their extension.
        ASSERT_TRUE(Load("", R"(id="to" drop_target_ids="x" drop_file_types="*.*")"));
        const std::string fifo = m_Folder + "/pipe.dat";
        // Opening a pipe for reading can block until somebody writes to it, so it has to be
        // recognised by its kind of file.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const std::string big = m_Folder + "/big.dat";
        {
            std::ofstream out(big, std::ios::binary);
            out << "<Export/>";
            // Writing one byte at this offset makes the file one byte longer than the bound,
            // without filling the gap by hand. The inner block closes the stream, so the full size
            // is on disk before the drop.
            out.seekp(AE::kMaxObjectDocumentBytes);
            out << ' ';
        }
        for (const std::string& path : {fifo, big, std::string("/dev/null"), m_Folder + "/absent.dat"})
        {
            SCOPED_TRACE(path);
            // Expecting none, and not the 999 DropFile gives when the drag cannot enter the
            // window, shows that it was the target that declined.
            EXPECT_EQ(DropFile(path), AppKit::NSDragOperationNone);
            EXPECT_EQ(m_Entered, 0.0) << "refused at enter";
        }
        EXPECT_EQ(Value("x"), 0.0);
    }
} // namespace SkinDragDropTest
