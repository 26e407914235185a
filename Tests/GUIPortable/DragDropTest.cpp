/*
 * Tests both ends of a drag without a native drag session. A source looks up the provider
 * registered for a type and lets it write to an in-memory clipboard; a target asks its receivers
 * whether they can read that clipboard, chooses an operation and reads on the drop. Small scripted
 * providers, receivers and counters record which calls and change events took place. The last
 * tests send a serialized object through the clipboard, first directly from provider to receiver
 * and then through a source or a target.
 */
#include "Fixtures/MemoryClipboard.h"

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/CDragDropSourceBase.h"
#include "Pellam/GUI/CDragDropTargetBase.h"
#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/CObjectClipboardProvider.h"
#include "Pellam/GUI/CObjectClipboardReceiver.h"
#include "Pellam/GUI/CTypeNamesIterator.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DragDropTest
{
    using namespace Pellam;
    using namespace Pellam::GUI;
    using Pellam::Testing::CMemoryClipboard;

    // A mouse event whose position and modifier keys a test can set; the left button is held
    // throughout, as during a drag.
    struct CMouse : IMouseEvent
    {
        Private::CDummyEvent m_Native;
        Core::C2DPoint m_Position;
        int m_Modifiers = 0;

        INativeEvent& GetNativeEvent() const override { return m_Native.GetNativeEvent(); }
        Core::C2DPoint GetPosition() const override { return m_Position; }
        // The key is a bit index from 0 to 3, and the range check comes first because a shift by a
        // negative count is undefined. With m_Modifiers at 4, key 2 gives 4 >> 2 = 1 and is down,
        // while key 1 gives 2, whose lowest bit is 0, and is up.
        bool IsModifierKeyDown(int key) const override { return key >= 0 && key < 4 && (m_Modifiers >> key & 1) != 0; }
        bool IsButtonDown(int button) const override { return button == kLeftButton; }
        bool IsAnyButtonDown() const override { return true; }
    };

    // Copies the names into strings, so that the result no longer depends on the iterator and
    // compares by text and order.
    std::vector<std::string> Names(Containers::IConstValueIterator<const char*>* iterator)
    {
        std::vector<std::string> names;
        ForEachTypeName(iterator, [&](const char* name) { names.emplace_back(name); });
        return names;
    }

    // Writes its tag under whatever type it is asked for and counts the writes.
    class CTaggedProvider : public IClipboardDataProvider
    {
    public:
        CTaggedProvider(std::string tag, std::vector<std::string> types) : m_Tag(std::move(tag)), m_Types(types) {}

        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
        {
            // Without types the answer is null and not an empty iterator, a case the source has to
            // handle when the provider is added.
            if (m_Types.empty())
                return nullptr;
            // Built anew on each call, so a later change to m_Types shows in the next iterator.
            // One test relies on this to alter a provider that is already registered.
            std::vector<Core::CCharString> names;
            for (const std::string& type : m_Types)
                names.emplace_back(type.c_str());
            return new CTypeNamesIterator(std::move(names));
        }

        // The type is not compared with m_Types: choosing the right provider is up to the source,
        // and the tag on the clipboard tells which one it chose.
        bool WriteData(System::IClipboard& clipboard, const char* type) override
        {
            // Counted before the clipboard answers, so a failed write counts as well.
            ++m_Writes;
            return clipboard.SetData(m_Tag.data(), static_cast<int>(m_Tag.size()), type);
        }

        std::string m_Tag;
        std::vector<std::string> m_Types;
        int m_Writes = 0;
    };

    // Reads one type; answers as told.
    class CScriptedReceiver : public IClipboardDataReceiver
    {
    public:
        // The two answers are separate because a receiver may accept the data type and still fail
        // when it reads the content.
        CScriptedReceiver(std::string type, bool canRead, bool reads)
            : m_Type(std::move(type)), m_CanRead(canRead), m_Reads(reads)
        {}

        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override
        {
            return new CTypeNamesIterator({Core::CCharString(m_Type.c_str())});
        }
        bool CanRead(const System::IClipboard&) const override { return m_CanRead; }
        bool ReadData(const System::IClipboard&) override
        {
            // The call is counted before the hook runs. The hook runs while the target is still in
            // its drop, which lets a test change the list of receivers at that moment.
            ++m_ReadCalls;
            if (m_OnRead)
                m_OnRead();
            return m_Reads;
        }

        std::string m_Type;
        bool m_CanRead;
        bool m_Reads;
        int m_ReadCalls = 0;
        std::function<void()> m_OnRead;
    };

    // Counts the notifications of one event.
    struct CCounter
    {
        int m_Count = 0;
        void Increment() { ++m_Count; }
        // Bound to this object's address, so a counter has to stay where it was built; a copied
        // command would still increment the original.
        Core::TCommand<CCounter> m_Command{this, &CCounter::Increment};
    };

    // A model object as a skin would drag it: a name and a value.
    class CModelObject : public Serialization::ISerialize, public Serialization::IDeSerialize
    {
    public:
        CModelObject() = default;
        CModelObject(std::string name, std::int32_t value) : m_Name(std::move(name)), m_Value(value) {}

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override
        {
            // The names "name" and "value" have to match those in DeSerializeFrom. The second
            // write is skipped when the first fails.
            return stream.WriteString("name", m_Name.c_str()) && stream.WriteInt32("value", m_Value);
        }

        // Reads both values before it assigns either, so a failure halfway leaves the object as it
        // was.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            char* name = nullptr;
            std::int32_t value = 0;
            // A string that was read successfully is an array this method has to free. The smart
            // pointer does so on every path, including the one where the name is read but the
            // value is not.
            const std::unique_ptr<char[]> owned(stream.ReadString("name", name) ? name : nullptr);
            if (owned == nullptr || !stream.ReadInt32("value", value))
                return false;
            m_Name = owned.get();
            m_Value = value;
            return true;
        }

        std::string m_Name;
        std::int32_t m_Value = 0;
    };

    TEST(DragDropSourceBaseTest, FirstProviderOfATypeWritesIt)
    {
        CDragDropSourceBase source;
        // Listed with b before a, so that the sorted result further down cannot come from the
        // order of adding.
        CTaggedProvider first("first", {"b.type", "a.type"});
        CTaggedProvider second("second", {"b.type", "c.type"});
        CTaggedProvider repeat("repeat", {"a.type"});

        EXPECT_TRUE(source.AddDataProvider(first));
        // Accepted for c.type alone, as b.type already belongs to the first provider. One new type
        // is enough for true; the next provider brings none and gets false.
        EXPECT_TRUE(source.AddDataProvider(second));
        EXPECT_FALSE(source.AddDataProvider(repeat)) << "no type of its own";
        // Five names were offered, but each type appears once, in alphabetical order.
        EXPECT_EQ(Names(source.CreateSupportedTypesIterator()),
                  (std::vector<std::string>{"a.type", "b.type", "c.type"}));

        CMemoryClipboard clipboard;
        EXPECT_TRUE(source.WriteData(clipboard, "b.type"));
        EXPECT_EQ(clipboard.m_Items["b.type"], "first");
        EXPECT_FALSE(source.WriteData(clipboard, "d.type"));
        // A null type is refused like an unknown one.
        EXPECT_FALSE(source.WriteData(clipboard, nullptr));

        EXPECT_TRUE(source.RemoveDataProvider(second));
        EXPECT_TRUE(source.HasDataType("b.type")) << "still the first provider's";
        EXPECT_FALSE(source.HasDataType("c.type"));
        // No entry belongs to this provider any more, so the second removal reports false.
        EXPECT_FALSE(source.RemoveDataProvider(second));

        // A provider whose list changed since it was added leaves no entry behind.
        first.m_Types = {"a.type"};
        // Removal has to go by the provider stored with each entry. Going by its current list
        // would find a.type and leave b.type pointing at a provider that was taken out.
        EXPECT_TRUE(source.RemoveDataProvider(first));
        EXPECT_FALSE(source.HasDataType("b.type"));
        EXPECT_EQ(Names(source.CreateSupportedTypesIterator()), std::vector<std::string>{});
        CTaggedProvider none("none", {});
        EXPECT_FALSE(source.AddDataProvider(none)) << "no iterator";
    }

    TEST(DragDropSourceBaseTest, HitTestFollowsTheEnabledState)
    {
        CDragDropSourceBase source;
        CDragDropTargetBase target;
        // The base classes know no bounds: while they are enabled, even a point at -5, 1000 is a
        // hit.
        EXPECT_TRUE(source.HitTest(Core::C2DPoint(-5, 1000)));
        EXPECT_TRUE(target.HitTest(Core::C2DPoint(-5, 1000)));
        source.SetEnabled(false);
        target.SetEnabled(false);
        EXPECT_FALSE(source.HitTest(Core::C2DPoint(0, 0)));
        EXPECT_FALSE(target.HitTest(Core::C2DPoint(0, 0)));
    }

    TEST(DragDropSourceBaseTest, EndOfADragRunsMoveCommandsOnlyForAnAllowedMove)
    {
        // Move commands run when the drag ended as a move and the allowed mask contains move. In
        // the first row 3 & 2 is 2, so they run once; in the second 1 & 2 is 0, so they do not,
        // although the drag ended as a move.
        struct Case
        {
            int allowed;
            DragDropOperation ended;
            int moves;
            int operationEvents;
        };
        // Operation events: to the ended operation and back to none, when it was not none.
        const Case cases[] = {
            {kDragDropCopy | kDragDropMove, kDragDropMove, 1, 2}, {kDragDropCopy, kDragDropMove, 0, 2},
            {kDragDropCopy | kDragDropMove, kDragDropCopy, 0, 2}, {kDragDropMove | kDragDropLink, kDragDropLink, 0, 2},
            {kDragDropCopy | kDragDropMove, kDragDropNone, 0, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "allowed " << c.allowed << " ended " << c.ended);
            CDragDropSourceBase source;
            source.SetAllowedOperations(c.allowed);
            CCounter move;
            CCounter dragging;
            CCounter operation;
            source.AddMoveCommand(&move.m_Command);
            source.GetDraggingChangedEvent().AddListener(dragging.m_Command);
            source.GetOperationChangedEvent().AddListener(operation.m_Command);

            // Returns the mask of allowed operations, which tells the caller what the drag may
            // offer.
            EXPECT_EQ(source.BeginDrag(CMouse()), c.allowed);
            EXPECT_TRUE(source.IsDragging());
            source.EndDrag(c.ended);
            EXPECT_EQ(move.m_Count, c.moves);
            EXPECT_FALSE(source.IsDragging());
            EXPECT_EQ(source.GetOperation(), kDragDropNone);
            // One change at the beginning and one at the end, even when the drag ends without an
            // operation.
            EXPECT_EQ(dragging.m_Count, 2);
            // A drag that ends with none never leaves none, so no operation event is raised; any
            // other end gives one event on the way there and one on the way back.
            EXPECT_EQ(operation.m_Count, c.operationEvents);
        }
    }

    TEST(DragDropSourceBaseTest, BeginDragResetsTheOperationAndMoveCommandsRunInOrder)
    {
        CDragDropSourceBase source;
        // The default before anything is set: copy and move, without link.
        EXPECT_EQ(source.GetAllowedOperations(), kDragDropCopy | kDragDropMove);
        CCounter operation;
        source.GetOperationChangedEvent().AddListener(operation.m_Command);
        source.SetOperation(kDragDropCopy);
        source.SetOperation(kDragDropCopy);
        // Setting the same operation twice raises one event, as the second call changes nothing.
        EXPECT_EQ(operation.m_Count, 1);
        source.BeginDrag(CMouse());
        EXPECT_EQ(source.GetOperation(), kDragDropNone);
        // Beginning a drag takes the leftover copy back to none, which is the second change.
        EXPECT_EQ(operation.m_Count, 2);

        std::vector<int> order;
        struct CStep : Core::ICommand
        {
            // Set after all three steps exist, because the first body refers to the third step.
            std::function<void()> m_Body;
            void Execute() override { m_Body(); }
        };
        CStep first;
        CStep second;
        CStep third;
        // The first removes the third, which then does not run.
        first.m_Body = [&] {
            order.push_back(1);
            // Runs while the source is working through its commands, so that pass has to cope with
            // a list that shrinks under it and must not call a removed command.
            source.RemoveMoveCommand(&third);
        };
        second.m_Body = [&] { order.push_back(2); };
        third.m_Body = [&] { order.push_back(3); };
        source.AddMoveCommand(&first);
        source.AddMoveCommand(&second);
        source.AddMoveCommand(&third);
        // Move is among the default allowed operations, so this end runs the commands although the
        // operation was none until now.
        source.EndDrag(kDragDropMove);
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
    }

    TEST(DragDropTargetBaseTest, ChoiceOfTheOperation)
    {
        // Turns key indices into the bits that the mouse event's m_Modifiers expects; several keys
        // are combined with a bitwise or.
        enum : int
        {
            Alt = 1 << kModifierAlt,
            Control = 1 << kModifierControl,
            Command = 1 << kModifierCommand,
        };
        struct Case
        {
            const char* name;
            // Both masks use 1 for copy, 2 for move and 4 for link, so 3 is copy and move, 5 copy
            // and link, and 7 all three.
            int receiverAllowed;
            bool canRead;
            int sourceAllowed;
            int modifiers;
            DragDropOperation expected;
        };
        // What can be chosen is the overlap of both masks: a copy-only receiver and a move-only
        // source give 1 & 2 = 0, hence none, while the same receiver with 3 gives 1, copy. Alt
        // asks for copy and wins over Control, which asks for link. A key whose operation is not
        // on offer does not block the drag: Control with 3 falls back to move, as without a key.
        const Case cases[] = {
            {"copy and move offered, no key: move", 7, true, 3, 0, kDragDropMove},
            {"copy and move offered, Alt: copy", 7, true, 3, Alt, kDragDropCopy},
            {"copy and move offered, Control: move", 7, true, 3, Control, kDragDropMove},
            {"link only, no key: link", 7, true, 4, 0, kDragDropLink},
            {"all offered, Control: link", 7, true, 7, Control, kDragDropLink},
            {"all offered, Alt and Control: copy", 7, true, 7, Alt | Control, kDragDropCopy},
            {"copy and link offered, Command: copy", 7, true, 5, Command, kDragDropCopy},
            {"copy-only receiver, move-only source: none", 1, true, 2, 0, kDragDropNone},
            {"copy-only receiver, copy and move source: copy", 1, true, 3, 0, kDragDropCopy},
            {"receiver cannot read: none", 7, false, 7, 0, kDragDropNone},
            {"nothing allowed: none", 7, true, 0, Alt, kDragDropNone},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            CDragDropTargetBase target;
            CScriptedReceiver receiver("a.type", c.canRead, true);
            target.AddReceiver(&receiver, c.receiverAllowed);
            CMouse event;
            event.m_Modifiers = c.modifiers;
            CMemoryClipboard clipboard;
            CCounter dragOver;
            target.GetDragOverChangedEvent().AddListener(dragOver.m_Command);

            EXPECT_EQ(target.DragEnter(clipboard, event, c.sourceAllowed), c.expected);
            EXPECT_EQ(target.GetOperation(), c.expected);
            // A refused drag does not count as being over the target, even though the pointer has
            // entered it.
            EXPECT_EQ(target.IsDragOver(), c.expected != kDragDropNone);
            EXPECT_EQ(target.DragOver(clipboard, event, c.sourceAllowed), c.expected);
            EXPECT_EQ(target.PrepareDrop(clipboard, event, c.sourceAllowed), c.expected);
            // The entry is the one change. The later calls with the same input repeat the answer
            // without raising the event again.
            EXPECT_EQ(dragOver.m_Count, c.expected != kDragDropNone ? 1 : 0);
            // Leaving must end in the same state whether the entry was accepted or refused.
            target.DragLeave();
            EXPECT_FALSE(target.IsDragOver());
            EXPECT_EQ(target.GetOperation(), kDragDropNone);
        }
    }

    TEST(DragDropTargetBaseTest, AcceptableOperationsAreThoseOfReceiversThatCanRead)
    {
        CDragDropTargetBase target;
        CScriptedReceiver linker("a.type", true, true);
        CScriptedReceiver copier("b.type", false, true);
        target.AddReceiver(&linker, kDragDropLink);
        target.AddReceiver(&copier, kDragDropCopy);
        CMemoryClipboard clipboard;
        CMouse alt;
        // The field holds bits, so the key index has to be shifted here as well.
        alt.m_Modifiers = 1 << kModifierAlt;
        // Copy would win under Alt, but the receiver that copies cannot read this data.
        EXPECT_EQ(target.DragEnter(clipboard, alt, 7), kDragDropLink);
    }

    TEST(DragDropTargetBaseTest, DropReadsThroughEveryReceiverThatCanRead)
    {
        struct Case
        {
            const char* name;
            // One pair for each receiver, in the order in which they are added.
            std::vector<std::pair<bool, bool>> receivers; // can read, reads
            DragDropOperation expected;
            int readCalls;
        };
        // A drop succeeds if at least one receiver has read. In the first row the first receiver
        // fails and the second is still called, which makes 2 calls and a move. A receiver that
        // cannot read is not called at all, hence 0.
        const Case cases[] = {
            {"one of two reads", {{true, false}, {true, true}}, kDragDropMove, 2},
            {"all fail", {{true, false}, {true, false}}, kDragDropNone, 2},
            {"none can read", {{false, true}}, kDragDropNone, 0},
            {"no receivers", {}, kDragDropNone, 0},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            CDragDropTargetBase target;
            std::vector<std::unique_ptr<CScriptedReceiver>> receivers;
            for (const auto& [canRead, reads] : c.receivers)
            {
                // The target is given plain pointers. Holding each receiver through its own
                // pointer keeps its address fixed while the vector grows.
                receivers.push_back(std::make_unique<CScriptedReceiver>("a.type", canRead, reads));
                target.AddReceiver(receivers.back().get(), kDragDropCopy | kDragDropMove);
            }
            CMemoryClipboard clipboard;
            CCounter operation;
            CCounter dragOver;
            target.GetOperationChangedEvent().AddListener(operation.m_Command);
            target.GetDragOverChangedEvent().AddListener(dragOver.m_Command);
            // Remembers whether the entry was accepted, because a refused drag raises neither
            // event, not even on the drop.
            const bool entered = target.DragEnter(clipboard, CMouse(), 3) != kDragDropNone;

            EXPECT_EQ(target.Drop(clipboard, CMouse(), 3), c.expected);
            int readCalls = 0;
            for (const auto& receiver : receivers)
                readCalls += receiver->m_ReadCalls;
            EXPECT_EQ(readCalls, c.readCalls);
            EXPECT_FALSE(target.IsDragOver());
            EXPECT_EQ(target.GetOperation(), kDragDropNone);
            // Entered: to move and on; the drop keeps move (or goes to none) and ends at none.
            EXPECT_EQ(dragOver.m_Count, entered ? 2 : 0);
            EXPECT_EQ(operation.m_Count, entered ? 2 : 0);
        }
    }

    TEST(DragDropTargetBaseTest, DropChoosesFromTheSourceAloneAndSurvivesAReceiverLeaving)
    {
        CDragDropTargetBase target;
        CScriptedReceiver first("a.type", true, true);
        CScriptedReceiver second("a.type", true, true);
        // Both receivers allow copy, while the drop below offers move. On entry that pair would
        // give 1 & 2 = 0 and be refused; the drop itself does not apply the receivers' masks and
        // goes ahead as a move.
        target.AddReceiver(&first, kDragDropCopy);
        target.AddReceiver(&second, kDragDropCopy);
        // Changes the list of receivers in the middle of the drop. The target must notice that the
        // second has left, and must not call it.
        first.m_OnRead = [&] { target.RemoveReceiver(&second); };
        CMemoryClipboard clipboard;
        CCounter operation;
        target.GetOperationChangedEvent().AddListener(operation.m_Command);

        // No entry came before, so a drop has to choose its operation on its own and cannot rely
        // on an earlier one.
        EXPECT_EQ(target.Drop(clipboard, CMouse(), kDragDropMove), kDragDropMove);
        EXPECT_EQ(second.m_ReadCalls, 0) << "removed while the first read";
        EXPECT_EQ(operation.m_Count, 2) << "to move, then back to none";
    }

    TEST(DragDropTargetBaseTest, SupportedTypesFollowTheReceivers)
    {
        CDragDropTargetBase target;
        CScriptedReceiver shared1("shared.type", true, true);
        CScriptedReceiver shared2("shared.type", true, true);
        CScriptedReceiver own("a.type", true, true);
        EXPECT_TRUE(target.AddReceiver(&shared1, 1));
        EXPECT_TRUE(target.AddReceiver(&own, 1));
        EXPECT_TRUE(target.AddReceiver(&shared2, 1));
        EXPECT_EQ(Names(target.CreateSupportedTypesIterator()), (std::vector<std::string>{"a.type", "shared.type"}));
        // The second receiver of the shared type is still there, so the type stays listed until
        // that one is removed too.
        EXPECT_TRUE(target.RemoveReceiver(&shared1));
        EXPECT_EQ(Names(target.CreateSupportedTypesIterator()), (std::vector<std::string>{"a.type", "shared.type"}));
        EXPECT_TRUE(target.RemoveReceiver(&own));
        EXPECT_TRUE(target.RemoveReceiver(&shared2));
        // Already removed, so the answer is false and the list stays empty.
        EXPECT_FALSE(target.RemoveReceiver(&shared2));
        EXPECT_EQ(Names(target.CreateSupportedTypesIterator()), std::vector<std::string>{});
    }

    TEST(ObjectClipboardObjectsTest, AnObjectTravelsFromProviderToReceiver)
    {
        const CModelObject original("Band 2", 42);
        CObjectClipboardProvider provider(original, "Band", "Mixer");
        // The arguments are type and then context, but in the name the context comes first, in
        // brackets. Provider and receiver have to build the same text, or they do not find each
        // other.
        EXPECT_STREQ(provider.GetClipboardDataType(), "_QuenmarAudio_-[Mixer]-Band");
        EXPECT_EQ(Names(provider.CreateSupportedTypesIterator()),
                  std::vector<std::string>{"_QuenmarAudio_-[Mixer]-Band"});

        CModelObject copy;
        CObjectClipboardReceiver receiver(copy, "Band", "Mixer");
        // Shares the type "Band" but not the context, so its name differs and it must not accept
        // the data.
        CObjectClipboardReceiver otherContext(copy, "Band", "Other");
        EXPECT_EQ(Names(receiver.CreateSupportedTypesIterator()), Names(provider.CreateSupportedTypesIterator()));

        CMemoryClipboard clipboard;
        // With an empty clipboard both calls answer false, so reading without asking first is
        // allowed.
        EXPECT_FALSE(receiver.CanRead(clipboard));
        EXPECT_FALSE(receiver.ReadData(clipboard));
        EXPECT_TRUE(provider.WriteData(clipboard, provider.GetClipboardDataType()));
        EXPECT_TRUE(receiver.CanRead(clipboard));
        EXPECT_FALSE(otherContext.CanRead(clipboard));
        EXPECT_TRUE(receiver.ReadData(clipboard));
        EXPECT_EQ(copy.m_Name, "Band 2");
        EXPECT_EQ(copy.m_Value, 42);
    }

    TEST(ObjectClipboardObjectsTest, EmptyTypeAndContextStandForNone)
    {
        const CModelObject original("x", 1);
        CObjectClipboardProvider provider(original, "", nullptr);
        EXPECT_STREQ(provider.GetClipboardDataType(), "_QuenmarAudio_-[]-");
        CModelObject copy;
        // Null and the empty string are swapped here compared with the provider. Both sides must
        // still arrive at the same name, or the read below would fail.
        CObjectClipboardReceiver receiver(copy, nullptr, "");
        CMemoryClipboard clipboard;
        EXPECT_TRUE(provider.WriteData(clipboard, provider.GetClipboardDataType()));
        EXPECT_TRUE(receiver.ReadData(clipboard));
        EXPECT_EQ(copy.m_Name, "x");
    }

    TEST(ObjectClipboardObjectsTest, ADropOfDamagedDataChangesNothing)
    {
        // Four ways to fail: XML cut off in the middle, no text at all, text that is no XML, and a
        // well-formed root without the expected content.
        const char* damaged[] = {"<ClipboardData><Data name=\"", "", "not xml at all", "<ClipboardData/>"};
        for (const char* text : damaged)
        {
            SCOPED_TRACE(text);
            CModelObject target("kept", 7);
            CObjectClipboardReceiver receiver(target, "Band", "Mixer");
            CDragDropTargetBase dropTarget;
            dropTarget.AddReceiver(&receiver, kDragDropCopy | kDragDropMove);
            CMemoryClipboard clipboard;
            // The length is passed separately, without the terminating zero; for the empty text it
            // is 0, and the type is still entered on the clipboard.
            clipboard.SetData(text, static_cast<int>(std::string(text).size()), receiver.GetClipboardDataType());

            // The entry looks at the type and not at the content, so damaged data is accepted here
            // with a move, and the damage shows when the drop reads it.
            EXPECT_EQ(dropTarget.DragEnter(clipboard, CMouse(), 3), kDragDropMove) << "the type is there";
            EXPECT_EQ(dropTarget.Drop(clipboard, CMouse(), 3), kDragDropNone);
            // The object keeps both old values, whichever stage of reading has failed.
            EXPECT_EQ(target.m_Name, "kept");
            EXPECT_EQ(target.m_Value, 7);
            EXPECT_FALSE(dropTarget.IsDragOver());
        }
    }

    TEST(ObjectClipboardObjectsTest, ASourceWritesOnlyTheTypeAskedFor)
    {
        const CModelObject band("Band 1", 3);
        CObjectClipboardProvider object(band, "Band", "Mixer");
        // One source offers the same item in two forms, as an object and as text, and each form is
        // written when its type is asked for.
        CTaggedProvider text("text", {"public.utf8-plain-text"});
        CDragDropSourceBase source;
        source.AddDataProvider(object);
        source.AddDataProvider(text);

        CMemoryClipboard clipboard;
        EXPECT_TRUE(source.WriteData(clipboard, "public.utf8-plain-text"));
        // The object's form must not be written along with the text.
        EXPECT_EQ(clipboard.m_Items.size(), 1u);
        EXPECT_EQ(text.m_Writes, 1);

        CModelObject copy;
        CObjectClipboardReceiver receiver(copy, "Band", "Mixer");
        EXPECT_FALSE(receiver.CanRead(clipboard));
        // Adds the second form to the same clipboard on request; from here on the receiver finds
        // its type.
        EXPECT_TRUE(source.WriteData(clipboard, object.GetClipboardDataType()));
        EXPECT_TRUE(receiver.ReadData(clipboard));
        EXPECT_EQ(copy.m_Value, 3);
    }
} // namespace DragDropTest
