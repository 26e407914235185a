// Copying model objects to the general clipboard and pasting them back.

#include "Pellam/Core/IConstBuffer.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"
#include "Pellam/System/CClipboard.h"

#include "GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ObjectClipboardActionsTest
{
    using namespace GUIActionsTestSupport;

    // The tail of a parameter's clipboard type. A copied parameter lies under "_QuenmarAudio_-[",
    // its applicative type, "]-" and this string, so "eq" and the empty type give two different
    // entries for the same object.
    const std::string kParamType = "{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
    // "p" and "q" share one range, so a value copied from the first fits the second unchanged,
    // while "c" is of another data type. As a plain character pointer this can only be joined to a
    // std::string: "kObjects + Action(...)" works, but a literal on the right needs kObjects
    // wrapped first.
    const char* const kObjects = R"(<PARAM id="p" max="10"/><PARAM id="q" max="10"/><CURVE id="c"/>)";

    // Each test parses a small model with copy and paste actions, runs them by id, and compares
    // the clipboard and the parameter "q" with what it expects. A paste action brings its own
    // parameter, the action's id plus ".enabled", which a timer updates: a test either ticks the
    // timers or sets the switch by hand before it pastes.
    class ObjectClipboardActions : public GUIActionsFixture
    {
    protected:
        // The general clipboard is reached through a static call and does not belong to the
        // fixture, so its items would outlast a test. Clearing at both ends keeps one test's items
        // out of the next.
        ObjectClipboardActions() { Clipboard().Clear(); }
        ~ObjectClipboardActions() override { Clipboard().Clear(); }

        static Pellam::System::IClipboard& Clipboard() { return Pellam::System::CClipboard::GetGeneralClipboard(); }

        // The attributes go into the tag as they are, so they must already be well-formed XML with
        // their quotes. The id is also the name for Execute and the stem of "paste.enabled".
        static std::string Action(const char* id, const char* type, const std::string& attributes)
        {
            return std::string("<ACTION id=\"") + id + "\" type=\"" + type + "\" " + attributes + "/>";
        }

        // The caller owns the iterator that CreateTypesIterator hands out, hence the unique_ptr.
        // The names are copied into strings so that the list stays valid after the iterator is
        // gone.
        static std::vector<std::string> Types()
        {
            std::vector<std::string> types;
            const std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> names(
                Clipboard().CreateTypesIterator());
            for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                types.emplace_back(names->GetValue());
            return types;
        }

        // Built from the pointer and the size, not as a C string, so a NUL at the end or inside
        // stays in the result. An item that is absent reads "(none)", which keeps it apart from
        // one that is there but empty.
        static std::string Item(const std::string& type)
        {
            const std::unique_ptr<Pellam::Core::IConstBuffer> buffer(Clipboard().GetData(type.c_str()));
            return buffer != nullptr ? std::string(static_cast<const char*>(buffer->GetData()),
                                                   static_cast<std::size_t>(buffer->GetSize()))
                                     : std::string("(none)");
        }
    };

    TEST_F(ObjectClipboardActions, AParameterLiesOnTheClipboardUnderItsTypeAndPastesBack)
    {
        ASSERT_TRUE(Parse(kObjects + Action("copy", "CopyObject", R"(object_id="p" applicative_type="eq")") +
                          Action("paste", "PasteObject", R"(object_id="q" applicative_type="eq")")));
        Param("p")->SetValue(2.5);
        Execute("copy");
        // With "eq" in the brackets this is the whole name. Comparing the full list of types also
        // shows that the copy wrote no second entry.
        const std::string type = "_QuenmarAudio_-[eq]-" + kParamType;
        ASSERT_EQ(Types(), std::vector<std::string>{type});
        const std::string item = Item(type);
        ASSERT_FALSE(item.empty());
        // The written item ends in a NUL that counts towards its size. Item keeps it, which is
        // what makes this check possible.
        EXPECT_EQ(item.back(), '\0');
        EXPECT_NE(item.find("<ClipboardData>"), std::string::npos) << item;
        EXPECT_NE(item.find("<Data content=\"2.5\"/>"), std::string::npos) << item;
        // Copying alone does not turn the switch on. It is written on a timer tick, so without
        // this line it would still read 0.
        m_Bench->m_Timers.TickAll();
        EXPECT_EQ(Number("paste.enabled"), 1);
        ExecuteWith("paste", {});
        EXPECT_EQ(Number("q"), 2.5);
    }

    TEST_F(ObjectClipboardActions, PastesTakeOnlyTheirDataTypeAndApplicativeType)
    {
        struct CCase
        {
            // The id of the object to copy: "p" has the same data type as the target "q", "c" has
            // not.
            const char* m_Source;
            const char* m_CopyType;
            const char* m_PasteType;
            // Whether the paste changes "q" when it is run, kept apart from m_Enabled because the
            // two can differ.
            bool m_Pastes;
            // What the switch reads after the tick that follows the copy, before the test
            // overrides it.
            bool m_Enabled;
        };
        // The row "eq" into "" is where the two results part: the entry lies under "[eq]", the
        // paste accepts it and "q" becomes 4, yet the switch stays 0 because it looks for "[]". In
        // the row "" into "eq" neither accepts the entry.
        const CCase cases[] = {
            {"p", "eq", "eq", true, true},
            {"c", "eq", "eq", false, false},
            {"p", "other", "eq", false, false},
            {"p", "", "eq", false, false},
            // No applicative type: any entry pastes, but the switch only turns on for empty brackets.
            {"p", "eq", "", true, false},
            {"p", "", "", true, true},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_Source) + " [" + test.m_CopyType + "] into [" + test.m_PasteType + "]");
            // Without this an entry from the row before could still be there and be pasted in a
            // row that expects a refusal.
            Clipboard().Clear();
            ASSERT_TRUE(Parse(kObjects +
                              Action("copy", "CopyObject",
                                     std::string("object_id=\"") + test.m_Source + "\" applicative_type=\"" +
                                         test.m_CopyType + "\"") +
                              Action("paste", "PasteObject",
                                     std::string(R"(object_id="q" applicative_type=")") + test.m_PasteType + "\"")));
            // Source and target start apart, 4 against 1, so that the value of "q" alone tells
            // whether the paste went through.
            Param("p")->SetValue(4);
            Param("q")->SetValue(1);
            Execute("copy");
            m_Bench->m_Timers.TickAll();
            EXPECT_EQ(Number("paste.enabled"), test.m_Enabled ? 1 : 0);
            // Executed through the action object, which does nothing while disabled: run it enabled.
            Param("paste.enabled")->SetValue(1);
            // A refused paste shows an alert, which needs a scripted answer. A successful one
            // shows none and gets an empty script.
            ExecuteWith("paste", test.m_Pastes ? std::vector<std::string>{} : std::vector<std::string>{"button 1"});
            EXPECT_EQ(Number("q"), test.m_Pastes ? 4 : 1);
        }
    }

    TEST_F(ObjectClipboardActions, TheEnabledSwitchFollowsTheChangeCountWithoutEndingAUserGesture)
    {
        ASSERT_TRUE(Parse(kObjects + Action("copy", "CopyObject", R"(object_id="p")") +
                          Action("paste", "PasteObject", R"(object_id="q")")));
        auto* enabled = Param("paste.enabled");
        ASSERT_NE(enabled, nullptr);
        // Only the paste action needs a timer, and loading the model has started exactly one.
        EXPECT_EQ(m_Bench->m_Timers.OnlyPeriod(), 500);
        EXPECT_EQ(enabled->GetValue(), 0);
        Execute("copy");
        EXPECT_EQ(enabled->GetValue(), 0) << "not before the next tick";
        m_Bench->m_Timers.TickAll();
        EXPECT_EQ(enabled->GetValue(), 1);
        // Unchanged clipboard: the value is not looked at again.
        enabled->SetValue(0);
        m_Bench->m_Timers.TickAll();
        EXPECT_EQ(enabled->GetValue(), 0);
        // A change during a user's gesture is written into it and leaves it open.
        Clipboard().Clear();
        // The clipboard ends up with the same type as before, but its change count has moved on.
        // That is enough for the next tick to look again and replace the 0 set above with 1.
        Execute("copy");
        enabled->Capture();
        m_Bench->m_Timers.TickAll();
        EXPECT_EQ(enabled->GetValue(), 1);
        EXPECT_TRUE(enabled->IsCaptured());
        // One release has to end the gesture. If the tick had left a capture of its own behind,
        // the parameter would still read as captured after it.
        enabled->Release();
        EXPECT_FALSE(enabled->IsCaptured());
        // Unloading the skin stops the timer.
        m_Bench.reset();
    }

    TEST_F(ObjectClipboardActions, AliveReadsZeroWhileAPasteReads)
    {
        ASSERT_TRUE(Parse(kObjects + Action("copy", "CopyObject", R"(object_id="p")") +
                          Action("paste", "PasteObject", R"(object_id="q")")));
        DM::ICaptureParam* alive = Param("alive");
        ASSERT_NE(alive, nullptr);
        Param("p")->SetValue(3);
        Execute("copy");
        std::vector<double> seen;
        // Listens to "q" and notes what "alive" reads at that moment. The notification comes while
        // the paste is writing the value, so this sees a state that is over once ExecuteWith
        // returns.
        struct CListener : Pellam::Core::ICommand
        {
            DM::ICaptureParam* m_Alive = nullptr;
            std::vector<double>* m_Seen = nullptr;
            void Execute() override { m_Seen->push_back(m_Alive->GetValue()); }
        } listener;
        listener.m_Alive = alive;
        listener.m_Seen = &seen;
        auto* events = Pellam::Runtime::GetInterfaceOf<Pellam::Core::IValueChangedEventProvider>(
            *m_Bench->Get<Pellam::Runtime::IDynamicObject>("q"));
        ASSERT_NE(events, nullptr);
        events->GetValueChangedEvent().AddListener(listener);
        // Starting from both values shows that the paste restores what it found. An action that
        // simply wrote 1 at the end would pass the first round and fail the second.
        for (const double before : {1.0, 0.0})
        {
            SCOPED_TRACE(before);
            alive->SetValue(before);
            Param("q")->SetValue(0);
            // Must come after "q" is reset, because the reset notifies the listener too. In the
            // second round "q" goes from 3 back to 0 with "alive" at 0, and the list would then
            // hold two zeros where one is expected.
            seen.clear();
            Param("paste.enabled")->SetValue(1);
            ExecuteWith("paste", {});
            // Exactly one entry: the paste changes the value in a single step, with "alive" at 0.
            EXPECT_EQ(seen, std::vector<double>{0.0});
            EXPECT_EQ(alive->GetValue(), before);
        }
        // The listener is a local that the event only refers to. It has to be taken off before it
        // goes out of scope, since the model lives on in the fixture.
        events->GetValueChangedEvent().RemoveListener(listener);
    }

    TEST_F(ObjectClipboardActions, ACopyThatCannotBeWrittenLeavesTheClipboardAlone)
    {
        // "copy" names the action "other" as its object. That identifier exists, so the model
        // connects, and the failure comes only when the copy runs.
        ASSERT_TRUE(Parse(std::string(kObjects) + R"(<ACTION id="other" type="CopyObject" object_id="p"/>)" +
                          Action("copy", "CopyObject", R"(object_id="other")")));
        const char text[] = "the user's text";
        // The size includes the terminating NUL, 16 bytes for 15 characters, and the comparison
        // below uses the same size.
        ASSERT_TRUE(Clipboard().SetData(text, sizeof(text), "public.utf8-plain-text"));
        Execute("copy");
        // The user's item is still the only one, so the clipboard is not emptied for a copy that
        // then has nothing to put there.
        EXPECT_EQ(Types(), std::vector<std::string>{"public.utf8-plain-text"});
        EXPECT_EQ(Item("public.utf8-plain-text"), std::string(text, sizeof(text)));
    }

    TEST_F(ObjectClipboardActions, ForeignAndOversizedItemsAreRefused)
    {
        ASSERT_TRUE(Parse(kObjects + Action("paste", "PasteObject", R"(object_id="q")")));
        // The paste has no applicative type, hence the empty brackets.
        const std::string type = "_QuenmarAudio_-[]-" + kParamType;
        const std::string valid = "<ClipboardData><Data content=\"7\"/></ClipboardData>";
        // Without a NUL at its end the item is still read to its end.
        ASSERT_TRUE(Clipboard().SetData(valid.data(), static_cast<int>(valid.size()), type.c_str()));
        Param("paste.enabled")->SetValue(1);
        ExecuteWith("paste", {});
        EXPECT_EQ(Number("q"), 7);
        Param("q")->SetValue(1);
        // Takes every proper prefix, from the empty item up to the one that lacks just the final
        // ">". None is a complete document, so each must be refused and leave "q" at 1. The switch
        // was set to 1 above and no timer ticks in between, so it stays on for all rounds.
        for (std::size_t length = 0; length < valid.size(); ++length)
        {
            Clipboard().Clear();
            ASSERT_TRUE(Clipboard().SetData(valid.data(), static_cast<int>(length), type.c_str()));
            Testing::QueueModalAnswer("button 1");
            Execute("paste");
            // The queued answer is used up only if an alert was shown, so a count of 0 proves that
            // this prefix was reported.
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u) << length;
            EXPECT_EQ(Number("q"), 1) << length;
        }
        // Larger than the bound: refused unparsed.
        std::string big = "<ClipboardData><Data content=\"7\" pad=\"";
        // 17 << 20 is 17,825,792 bytes of padding in an attribute. The document stays well formed
        // and carries a usable value, so only its size can be the reason for the refusal.
        big.append(17u << 20, 'x');
        big += "\"/></ClipboardData>";
        Clipboard().Clear();
        ASSERT_TRUE(Clipboard().SetData(big.data(), static_cast<int>(big.size()), type.c_str()));
        Param("paste.enabled")->SetValue(1);
        ExecuteWith("paste", {"button 1"});
        EXPECT_EQ(Number("q"), 1);
        const auto alerts = Testing::GetAlerts();
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts.back().m_MessageText, "Paste Error");
        EXPECT_EQ(alerts.back().m_InformativeText, "Could not paste data from clipboard.");
    }

    TEST_F(ObjectClipboardActions, ConnectNeedsTheObject)
    {
        for (const char* type : {"CopyObject", "PasteObject"})
        {
            SCOPED_TRACE(type);
            EXPECT_FALSE(Parse(kObjects + Action("a", type, R"(object_id="missing")")));
            // The first error names the identifier. Only the front is compared because a failed
            // parse adds a general error after it.
            EXPECT_EQ(Errors().front(), "missing: Unknown identifier (object does not exist).");
        }
        // A paste without its object fails at execution with the alert.
        Param("a.enabled")->SetValue(1);
        // "a" is the paste action here, as that was the last type in the loop. The model can still
        // be used although its parse reported failure.
        ExecuteWith("a", {"button 1"});
    }
} // namespace ObjectClipboardActionsTest
