/*
 * Exercises an incremental undo and redo history by storing states of a small target object,
 * walking back and forth, and comparing what the target reads back with what was stored. A test
 * puts a whole CState into CTarget and calls StoreState, which makes the target serialize itself;
 * Undo and Redo then make the target deserialize. Each read leaves a CReception, so tests can
 * check not just the resulting state but also whether a complete or an incremental stream arrived
 * and which names it held. Counting listeners on the history's three events check when those are
 * sent. The last part runs long random sequences against a simple model that keeps whole copies.
 */
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Serialization/CIncrementalHistoryManager.h"
#include "Pellam/Serialization/CIncrementalMemDataObject.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace IncrementalHistoryTest
{
    using Pellam::Serialization::CIncrementalHistoryManager;
    using Pellam::Serialization::CIncrementalMemDataObject;
    using Pellam::Serialization::IDeSerialize;
    using Pellam::Serialization::IReadDataStream;
    using Pellam::Serialization::ISerializable;
    using Pellam::Serialization::ISerialize;
    using Pellam::Serialization::IWriteDataStream;

    // Names run from v0 to v19. With "label" and "inner" a full state has 22 top-level names, the
    // number the tests expect from a complete restore.
    constexpr int kValueNames = 20;
    constexpr int kInnerNames = 10;

    std::string ValueName(int index)
    {
        return "v" + std::to_string(index);
    }

    std::string InnerName(int index)
    {
        return "w" + std::to_string(index);
    }

    // A missing context and a context without the attribute both count as not undo; the null check
    // must come before strcmp, which may not be given a null pointer.
    bool IsUndoContext(const Pellam::Containers::IConstNamedAttributes* context)
    {
        const char* value = context != nullptr ? context->GetValue("ApplicativeContext") : nullptr;
        return value != nullptr && std::strcmp(value, "Undo") == 0;
    }

    // The whole state of the test target; an absent name is the default.
    struct CState
    {
        std::map<std::string, std::int32_t> m_Values;
        // Optional keeps a removed text apart from an empty one: a reset label is not written at
        // all, while "" is written and must come back as "".
        std::optional<std::string> m_Label;
        std::map<std::string, std::int32_t> m_Inner;

        // Compares all three members, so one EXPECT_EQ on a state also catches names that should
        // have been absent.
        bool operator==(const CState&) const = default;
    };

    // What one DeSerializeFrom call was handed.
    struct CReception
    {
        bool m_Incremental = false;
        bool m_UndoContext = false;
        bool m_Restoring = false;
        // Top-level names found in the stream, including "label" and "inner"; the nested names go
        // to m_InnerNames instead.
        std::set<std::string> m_Names;
        // Stays false when the restore did not enter the nested object, which is how a test sees
        // that an unchanged nested part was left out.
        bool m_InnerReached = false;
        bool m_InnerIncremental = false;
        std::set<std::string> m_InnerNames;
    };

    // Reads the integers it knows: present ones are taken, absent ones reset on a complete stream and stay on an
    // incremental one, as every reader of the system does.
    void ReadIntegers(const IReadDataStream& stream, std::map<std::string, std::int32_t>& values, int count,
                      std::string (*name)(int), std::set<std::string>& received)
    {
        // Asks for the names with index 0 to count - 1, so a name outside that range would be
        // neither restored nor recorded.
        for (int index = 0; index < count; ++index)
        {
            const std::string key = name(index);
            std::int32_t value = 0;
            if (stream.ReadInt32(key.c_str(), value))
            {
                values[key] = value;
                received.insert(key);
            }
            else if (!stream.IsIncremental())
                values.erase(key);
        }
    }

    // Writes the nested integers. It keeps a reference to the caller's map, so the map must
    // outlive it; CTarget creates it as a temporary that lives just for the WriteObject call.
    class CInnerSerializer : public virtual ISerialize
    {
    public:
        explicit CInnerSerializer(const std::map<std::string, std::int32_t>& values) : m_Values(values) {}

        bool SerializeTo(IWriteDataStream& stream) const override
        {
            // The result starts from the context check, so the nested write reports failure if the
            // undo context does not reach the nested stream.
            bool ok = IsUndoContext(stream.GetContext());
            for (const auto& [name, value] : m_Values)
                ok = stream.WriteInt32(name.c_str(), value) && ok;
            return ok;
        }

    private:
        const std::map<std::string, std::int32_t>& m_Values;
    };

    // Reads the nested integers straight into the target's state and adds its findings to the
    // reception that the outer read has already begun.
    class CInnerDeSerializer : public virtual IDeSerialize
    {
    public:
        CInnerDeSerializer(std::map<std::string, std::int32_t>& values, CReception& reception)
            : m_Values(values), m_Reception(reception)
        {}

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            m_Reception.m_InnerReached = true;
            m_Reception.m_InnerIncremental = stream.IsIncremental();
            // Combined with the outer result, so the flag ends up true only if both levels saw the
            // undo context. The outer read must set it before this runs.
            m_Reception.m_UndoContext = m_Reception.m_UndoContext && IsUndoContext(stream.GetContext());
            ReadIntegers(stream, m_Values, kInnerNames, InnerName, m_Reception.m_InnerNames);
            return true;
        }

    private:
        std::map<std::string, std::int32_t>& m_Values;
        CReception& m_Reception;
    };

    // Twenty integers, a text and a nested object of ten integers; records what each restore hands it.
    class CTarget : public virtual ISerializable
    {
    public:
        bool SerializeTo(IWriteDataStream& stream) const override
        {
            bool ok = true;
            // Only names present in the map are written, so a removed value shows up as a missing
            // attribute rather than as a zero. The write stands before "&& ok" so that an earlier
            // failure does not skip the later writes.
            for (const auto& [name, value] : m_State.m_Values)
                ok = stream.WriteInt32(name.c_str(), value) && ok;
            if (m_State.m_Label)
                ok = stream.WriteString("label", m_State.m_Label->c_str()) && ok;
            // The nested object is written even when its map is empty, so "inner" is part of every
            // state that is stored, and removing nested values changes its content, not its
            // presence.
            return stream.WriteObject("inner", CInnerSerializer(m_State.m_Inner)) && ok;
        }

        bool DeSerializeFrom(const IReadDataStream& stream) override
        {
            // The reference stays valid through the whole read because nothing below adds another
            // reception; a nested push to this vector could move the elements and leave it
            // dangling.
            CReception& reception = m_Receptions.emplace_back();
            reception.m_Incremental = stream.IsIncremental();
            reception.m_UndoContext = IsUndoContext(stream.GetContext());
            // Sampled during the read itself, the one moment at which the tests expect IsRestoring
            // to be true. Without a manager pointer the flag stays false.
            reception.m_Restoring = m_pManager != nullptr && m_pManager->IsRestoring();
            ReadIntegers(stream, m_State.m_Values, kValueNames, ValueName, reception.m_Names);

            // ReadString hands over an array that this method must free. Starting from null keeps
            // the delete[] below valid when there is no label to read.
            char* label = nullptr;
            if (stream.ReadString("label", label))
            {
                // A label that is present but read as a null pointer becomes the empty text, not
                // an absent one.
                m_State.m_Label = label != nullptr ? label : "";
                reception.m_Names.insert("label");
            }
            else if (!stream.IsIncremental())
                m_State.m_Label.reset();
            delete[] label;

            CInnerDeSerializer inner(m_State.m_Inner, reception);
            // A missing "inner" means all nested values are at their defaults on a complete
            // stream, but means unchanged on an incremental one, so only the first case clears the
            // map.
            if (stream.ReadObject("inner", inner))
                reception.m_Names.insert("inner");
            else if (!stream.IsIncremental())
                m_State.m_Inner.clear();
            return true;
        }

        // Needs at least one earlier restore, because back() on an empty vector is undefined.
        // Storing adds no reception, only reading does.
        const CReception& LastReception() const { return m_Receptions.back(); }

        CState m_State;
        std::vector<CReception> m_Receptions;
        // Used just to record IsRestoring; the random test leaves it null.
        const CIncrementalHistoryManager* m_pManager = nullptr;
    };

    // Listener that counts how often an event fires, so a test can tell one notification from none
    // or from several.
    class CCounter : public virtual Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Builds a full state in which v0 to v19 hold value to value + 19: TwentyValues(1) gives v0 =
    // 1 and v19 = 20. Two different arguments differ in every one of the twenty integers, while
    // the label and the nested values w0 = 100 to w9 = 109 stay the same.
    CState TwentyValues(std::int32_t value)
    {
        CState state;
        for (int index = 0; index < kValueNames; ++index)
            state.m_Values[ValueName(index)] = value + index;
        state.m_Label = "low";
        for (int index = 0; index < kInnerNames; ++index)
            state.m_Inner[InnerName(index)] = 100 + index;
        return state;
    }

    class IncrementalHistory : public ::testing::Test
    {
    protected:
        IncrementalHistory()
        {
            // Members are already constructed when this body runs, so the counters declared after
            // the history can be registered here.
            m_Target.m_pManager = &m_History;
            m_History.GetStateStoredEvent().AddListener(m_Stored);
            m_History.GetCanUndoChangedEvent().AddListener(m_UndoChanged);
            m_History.GetCanRedoChangedEvent().AddListener(m_RedoChanged);
        }

        // The counters are destroyed before the history, since they are declared after it. Taking
        // them off the events first keeps the history from holding listeners that no longer exist.
        ~IncrementalHistory() override
        {
            m_History.GetStateStoredEvent().RemoveListener(m_Stored);
            m_History.GetCanUndoChangedEvent().RemoveListener(m_UndoChanged);
            m_History.GetCanRedoChangedEvent().RemoveListener(m_RedoChanged);
        }

        // Replaces the target's state directly, without a read, and then has the history take its
        // snapshot; the reception list is therefore untouched.
        void Store(const CState& state)
        {
            m_Target.m_State = state;
            m_History.StoreState();
        }

        void ResetCounters()
        {
            m_Stored.m_Count = 0;
            m_UndoChanged.m_Count = 0;
            m_RedoChanged.m_Count = 0;
        }

        // Must stay declared before m_History, which receives its address on construction and is
        // destroyed before it.
        CTarget m_Target;
        CIncrementalHistoryManager m_History{&m_Target};
        CCounter m_Stored;
        CCounter m_UndoChanged;
        CCounter m_RedoChanged;
    };

    TEST_F(IncrementalHistory, StoringSendsTheStoredAndStateEvents)
    {
        // The first state is only a starting point: it is stored, but there is nothing to go back
        // to, so CanUndo does not change and no undo event is due.
        Store(TwentyValues(0));
        EXPECT_FALSE(m_History.CanUndo());
        EXPECT_FALSE(m_History.CanRedo());
        EXPECT_EQ(1, m_Stored.m_Count);
        EXPECT_EQ(0, m_UndoChanged.m_Count);
        EXPECT_EQ(0, m_RedoChanged.m_Count);

        ResetCounters();
        Store(TwentyValues(0));
        EXPECT_EQ(0, m_Stored.m_Count) << "an unchanged state adds nothing";
        EXPECT_FALSE(m_History.CanUndo());

        // The second distinct state turns CanUndo from false to true, which is the change the
        // event reports. The stored count is still 1 here because the unchanged store before it
        // added nothing.
        Store(TwentyValues(1));
        EXPECT_TRUE(m_History.CanUndo());
        EXPECT_EQ(1, m_Stored.m_Count);
        EXPECT_EQ(1, m_UndoChanged.m_Count);
        EXPECT_EQ(0, m_RedoChanged.m_Count);

        ResetCounters();
        Store(TwentyValues(2));
        EXPECT_EQ(1, m_Stored.m_Count);
        EXPECT_EQ(0, m_UndoChanged.m_Count) << "CanUndo was true already";
    }

    TEST_F(IncrementalHistory, UndoAndRedoMoveAndSendTheStateEvents)
    {
        Store(TwentyValues(0));
        Store(TwentyValues(1));
        Store(TwentyValues(2));
        ResetCounters();

        // From the third state to the second: an earlier state remains, so CanUndo stays true
        // without an event, while CanRedo turns true and sends one.
        m_History.Undo();
        EXPECT_EQ(TwentyValues(1), m_Target.m_State);
        EXPECT_TRUE(m_History.CanUndo());
        EXPECT_TRUE(m_History.CanRedo());
        EXPECT_EQ(0, m_UndoChanged.m_Count);
        EXPECT_EQ(1, m_RedoChanged.m_Count);

        // Now on the first state. The counters were not reset, so the redo count of 1 still comes
        // from the previous undo, and the undo count of 1 is new.
        m_History.Undo();
        EXPECT_EQ(TwentyValues(0), m_Target.m_State);
        EXPECT_FALSE(m_History.CanUndo());
        EXPECT_EQ(1, m_UndoChanged.m_Count);
        EXPECT_EQ(1, m_RedoChanged.m_Count);

        ResetCounters();
        // Comparing the number of reads shows that an undo with nowhere to go does not make the
        // target read at all, which equal states alone would not prove.
        const std::size_t reads = m_Target.m_Receptions.size();
        m_History.Undo();
        EXPECT_EQ(reads, m_Target.m_Receptions.size()) << "nothing before the first snapshot";
        EXPECT_EQ(0, m_UndoChanged.m_Count + m_RedoChanged.m_Count);

        m_History.Redo();
        EXPECT_EQ(TwentyValues(1), m_Target.m_State);
        EXPECT_EQ(1, m_UndoChanged.m_Count);
        EXPECT_EQ(0, m_RedoChanged.m_Count);

        m_History.Redo();
        EXPECT_EQ(TwentyValues(2), m_Target.m_State);
        EXPECT_FALSE(m_History.CanRedo());
        EXPECT_EQ(1, m_RedoChanged.m_Count);

        ResetCounters();
        m_History.Redo();
        EXPECT_EQ(0, m_UndoChanged.m_Count + m_RedoChanged.m_Count);
        EXPECT_EQ(TwentyValues(2), m_Target.m_State);
    }

    TEST_F(IncrementalHistory, StoringAfterUndoCutsTheRedoBranch)
    {
        Store(TwentyValues(0));
        Store(TwentyValues(1));
        Store(TwentyValues(2));
        // Two undos lead back to the first state, so CanUndo is false and CanRedo true. The store
        // that follows flips both, which is why one event of each kind is expected.
        m_History.Undo();
        m_History.Undo();
        ASSERT_TRUE(m_History.CanRedo());
        ResetCounters();

        Store(TwentyValues(7));
        EXPECT_FALSE(m_History.CanRedo());
        EXPECT_TRUE(m_History.CanUndo());
        EXPECT_EQ(1, m_Stored.m_Count);
        EXPECT_EQ(1, m_RedoChanged.m_Count);
        EXPECT_EQ(1, m_UndoChanged.m_Count);

        m_History.Undo();
        EXPECT_EQ(TwentyValues(0), m_Target.m_State) << "the cut branch is gone, not restored";
        EXPECT_FALSE(m_History.CanUndo());
        m_History.Redo();
        EXPECT_EQ(TwentyValues(7), m_Target.m_State);
    }

    TEST_F(IncrementalHistory, RestoringIsTrueOnlyWhileTheTargetReads)
    {
        Store(TwentyValues(0));
        Store(TwentyValues(1));
        EXPECT_FALSE(m_History.IsRestoring());
        m_History.Undo();
        EXPECT_TRUE(m_Target.LastReception().m_Restoring);
        EXPECT_FALSE(m_History.IsRestoring());
        m_History.Redo();
        EXPECT_TRUE(m_Target.LastReception().m_Restoring);
        EXPECT_FALSE(m_History.IsRestoring());
    }

    TEST_F(IncrementalHistory, ClearEmptiesTheHistoryAndSendsTheStateEvents)
    {
        Store(TwentyValues(0));
        Store(TwentyValues(1));
        Store(TwentyValues(2));
        // One undo from the third state leaves a state on each side, so both flags are true and
        // Clear has to change both. The second Clear finds both false already and must stay
        // silent.
        m_History.Undo();
        ResetCounters();

        m_History.Clear();
        EXPECT_FALSE(m_History.CanUndo());
        EXPECT_FALSE(m_History.CanRedo());
        EXPECT_EQ(1, m_UndoChanged.m_Count);
        EXPECT_EQ(1, m_RedoChanged.m_Count);

        ResetCounters();
        m_History.Clear();
        EXPECT_EQ(0, m_UndoChanged.m_Count + m_RedoChanged.m_Count);

        // This equals the state the target was restored to before the clear. It must still be
        // stored, so the check for an unchanged state may not look at anything from the cleared
        // history.
        Store(TwentyValues(1));
        EXPECT_EQ(1, m_Stored.m_Count) << "the first store after a clear is a new starting state";
        EXPECT_FALSE(m_History.CanUndo());
    }

    TEST_F(IncrementalHistory, UpdateCurrentStateReplacesTheCurrentStep)
    {
        m_Target.m_State = TwentyValues(0);
        m_History.UpdateCurrentState();
        EXPECT_EQ(1, m_Stored.m_Count) << "an empty history stores the first state";

        Store(TwentyValues(1));
        ResetCounters();
        // The second step is rewritten from 1 to 5 in place: the step count and both flags stay as
        // they were, so none of the three events fires.
        m_Target.m_State = TwentyValues(5);
        m_History.UpdateCurrentState();
        EXPECT_EQ(0, m_Stored.m_Count + m_UndoChanged.m_Count + m_RedoChanged.m_Count);
        EXPECT_TRUE(m_History.CanUndo());

        m_History.Undo();
        EXPECT_EQ(TwentyValues(0), m_Target.m_State);
        EXPECT_FALSE(m_History.CanUndo());
        m_History.Redo();
        EXPECT_EQ(TwentyValues(5), m_Target.m_State);
    }

    TEST_F(IncrementalHistory, WithoutTargetNothingHappens)
    {
        m_History.SetTarget(nullptr);
        m_History.StoreState();
        m_History.UpdateCurrentState();
        m_History.Undo();
        m_History.Redo();
        EXPECT_FALSE(m_History.CanUndo());
        EXPECT_EQ(0, m_Stored.m_Count);

        m_History.SetTarget(&m_Target);
        Store(TwentyValues(0));
        Store(TwentyValues(1));
        ResetCounters();
        // Setting the very same target again also drops the history. The two stored states made
        // CanUndo true, so losing them sends one undo event.
        m_History.SetTarget(&m_Target);
        EXPECT_FALSE(m_History.CanUndo()) << "a new target starts a new history";
        EXPECT_EQ(1, m_UndoChanged.m_Count);
    }

    TEST_F(IncrementalHistory, SnapshotsAndDifferencesCarryTheUndoContext)
    {
        m_History.SetDifferentialRestore(true);
        Store(TwentyValues(0));
        CState changed = TwentyValues(0);
        // Changing a nested value makes the differential undo enter the nested object, so the
        // context is checked on both levels. The redo then checks the same for a whole restore.
        changed.m_Inner["w3"] = -1;
        Store(changed);
        m_History.Undo();
        EXPECT_TRUE(m_Target.LastReception().m_UndoContext);
        m_History.SetDifferentialRestore(false);
        m_History.Redo();
        EXPECT_TRUE(m_Target.LastReception().m_UndoContext);
    }

    // Differential restore, one value changed among twenty, or all of them.
    TEST_F(IncrementalHistory, DifferentialUndoHandsOnlyTheChangedValues)
    {
        m_History.SetDifferentialRestore(true);
        Store(TwentyValues(0));
        CState oneChanged = TwentyValues(0);
        oneChanged.m_Values["v7"] = 999;
        Store(oneChanged);

        m_History.Undo();
        EXPECT_EQ(TwentyValues(0), m_Target.m_State);
        EXPECT_TRUE(m_Target.LastReception().m_Incremental);
        // Only v7 differs between the two states, so 19 integers, the label and the nested object
        // must be missing from the stream, and the target must keep its own values for them.
        EXPECT_EQ(std::set<std::string>{"v7"}, m_Target.LastReception().m_Names);
        EXPECT_FALSE(m_Target.LastReception().m_InnerReached);

        m_History.Redo();
        EXPECT_EQ(oneChanged, m_Target.m_State);
        EXPECT_TRUE(m_Target.LastReception().m_Incremental);
        EXPECT_EQ(std::set<std::string>{"v7"}, m_Target.LastReception().m_Names);

        // Every integer, the label and the nested object now differ from the previous state, so a
        // difference would leave out no top-level name. A complete stream is expected then, even
        // with differential restore switched on.
        CState allChanged;
        for (const auto& [name, value] : oneChanged.m_Values)
            allChanged.m_Values[name] = value + 1000;
        allChanged.m_Label = "high";
        allChanged.m_Inner = {{"w0", 5}};
        Store(allChanged);
        m_History.Undo();
        EXPECT_EQ(oneChanged, m_Target.m_State);
        EXPECT_FALSE(m_Target.LastReception().m_Incremental);
        EXPECT_EQ(22u, m_Target.LastReception().m_Names.size());
    }

    // Differential restore is not switched on here, so even a single changed value brings back all
    // 22 top-level names and all ten nested ones.
    TEST_F(IncrementalHistory, WholeRestoreHandsTheCompleteSnapshot)
    {
        Store(TwentyValues(0));
        CState oneChanged = TwentyValues(0);
        oneChanged.m_Values["v7"] = 999;
        Store(oneChanged);

        m_History.Undo();
        EXPECT_EQ(TwentyValues(0), m_Target.m_State);
        EXPECT_FALSE(m_Target.LastReception().m_Incremental);
        EXPECT_EQ(22u, m_Target.LastReception().m_Names.size());
        EXPECT_EQ(10u, m_Target.LastReception().m_InnerNames.size());
    }

    TEST_F(IncrementalHistory, DifferentialUndoOfANestedValueHandsANestedDifference)
    {
        m_History.SetDifferentialRestore(true);
        Store(TwentyValues(0));
        CState changed = TwentyValues(0);
        changed.m_Inner["w4"] = -4;
        Store(changed);

        m_History.Undo();
        EXPECT_EQ(TwentyValues(0), m_Target.m_State);
        const CReception& reception = m_Target.LastReception();
        EXPECT_TRUE(reception.m_Incremental);
        // On the top level only "inner" is reported, and inside it only w4: the nested object
        // arrives as a difference of its own, not as a whole object within a difference.
        EXPECT_EQ(std::set<std::string>{"inner"}, reception.m_Names);
        EXPECT_TRUE(reception.m_InnerIncremental);
        EXPECT_EQ(std::set<std::string>{"w4"}, reception.m_InnerNames);
    }

    // Rewriting a step that has later steps (after an undo) rebuilds its nested snapshot, so the later step's
    // nested snapshot is no longer based on it; the later nested value must come back whole, not as defaults.
    TEST_F(IncrementalHistory, RedoAcrossARewrittenNestedSnapshotRestoresTheWholeNestedValue)
    {
        m_History.SetDifferentialRestore(true);
        CState first = TwentyValues(0);
        Store(first);
        CState second = first;
        second.m_Values["v0"] = 50;
        Store(second);
        CState third = second;
        third.m_Inner["w1"] = 11;
        Store(third);

        m_History.Undo();
        ASSERT_EQ(second, m_Target.m_State);
        // The third step holds w1 = 11 and w2 = 102, while the rewritten second one holds w1 = 101
        // and w2 = 22. Handing over w1 alone on redo would leave w2 at 22, so the nested object
        // has to arrive complete with its ten names.
        m_Target.m_State.m_Inner["w2"] = 22;
        const CState rewritten = m_Target.m_State;
        m_History.UpdateCurrentState();

        m_History.Redo();
        EXPECT_EQ(third, m_Target.m_State);
        EXPECT_TRUE(m_Target.LastReception().m_InnerReached);
        EXPECT_FALSE(m_Target.LastReception().m_InnerIncremental);
        EXPECT_EQ(10u, m_Target.LastReception().m_InnerNames.size());

        // Going back must reach the rewritten state with w2 = 22, not the second state as first
        // stored.
        m_History.Undo();
        EXPECT_EQ(rewritten, m_Target.m_State);
    }

    // A step that only takes values away is a change: it is stored, and undo brings the values back.
    struct CRemoval
    {
        const char* m_Name;
        bool m_Differential;
        void (*m_Remove)(CState&);
    };

    // GoogleTest finds this overload through the argument's namespace and prints the case's name
    // in messages instead of its raw bytes. The other PrintTo overloads serve the same end.
    void PrintTo(const CRemoval& removal, std::ostream* os)
    {
        *os << removal.m_Name;
    }

    // The base fixture already derives from testing::Test, so only the parameter interface is
    // added; TestWithParam would bring in a second Test base.
    class IncrementalHistoryRemoval : public IncrementalHistory, public ::testing::WithParamInterface<CRemoval>
    {};

    TEST_P(IncrementalHistoryRemoval, IsStoredAndUndone)
    {
        m_History.SetDifferentialRestore(GetParam().m_Differential);
        const CState full = TwentyValues(0);
        Store(full);
        CState reduced = full;
        GetParam().m_Remove(reduced);
        // Reset after the first store, so the count of 1 below belongs to the reduced state alone.
        ResetCounters();

        Store(reduced);
        EXPECT_EQ(1, m_Stored.m_Count);
        ASSERT_TRUE(m_History.CanUndo());

        m_History.Undo();
        EXPECT_EQ(full, m_Target.m_State);
        // The redo must take the values away again. The last undo then starts from a state that
        // was reached by a restore rather than by a store.
        m_History.Redo();
        EXPECT_EQ(reduced, m_Target.m_State);
        m_History.Undo();
        EXPECT_EQ(full, m_Target.m_State);
    }

    const CRemoval kRemovals[] = {
        {"ValueWhole", false, [](CState& state) { state.m_Values.erase("v3"); }},
        {"ValueDifferential", true, [](CState& state) { state.m_Values.erase("v3"); }},
        {"TextDifferential", true, [](CState& state) { state.m_Label.reset(); }},
        {"NestedValueWhole", false, [](CState& state) { state.m_Inner.erase("w9"); }},
        {"NestedValueDifferential", true, [](CState& state) { state.m_Inner.erase("w9"); }},
        {"EverythingDifferential", true, [](CState& state) { state = CState(); }},
    };

    // The last argument names each test after its case; GoogleTest needs these names to be unique,
    // not empty, and made of letters, digits and underscores.
    INSTANTIATE_TEST_SUITE_P(Removals, IncrementalHistoryRemoval, ::testing::ValuesIn(kRemovals),
                             [](const ::testing::TestParamInfo<CRemoval>& info) { return info.param.m_Name; });

    // A capacity of -1 means no limit and 0 means nothing is stored. m_Undos is the number of kept
    // states less one, or 0 if none is kept: five stores with capacity 3 keep the last three,
    // which allows two undos.
    struct CCapacityCase
    {
        const char* m_Name;
        int m_Capacity;
        int m_Stores;
        int m_Undos;
    };

    void PrintTo(const CCapacityCase& test, std::ostream* os)
    {
        *os << test.m_Name;
    }

    class IncrementalHistoryCapacity : public IncrementalHistory, public ::testing::WithParamInterface<CCapacityCase>
    {};

    // Every store is of a changed state; the undos walk back from the last one.
    TEST_P(IncrementalHistoryCapacity, KeepsTheLastStates)
    {
        const CCapacityCase& test = GetParam();
        m_History.SetCapacity(test.m_Capacity);
        for (int store = 0; store < test.m_Stores; ++store)
            Store(TwentyValues(store * 10));
        // Dropping old states does not lower the count: each store sends its event even when it
        // pushes out an older state. With capacity 0 nothing is stored and no event is sent.
        EXPECT_EQ(test.m_Capacity == 0 ? 0 : test.m_Stores, m_Stored.m_Count);

        int undos = 0;
        while (m_History.CanUndo())
        {
            m_History.Undo();
            ++undos;
            // With capacity 3 and five stores the states were 0, 10, 20, 30 and 40, so the first
            // undo must give (5 - 1 - 1) * 10 = 30 and the second 20.
            EXPECT_EQ(TwentyValues((test.m_Stores - 1 - undos) * 10), m_Target.m_State);
        }
        EXPECT_EQ(test.m_Undos, undos);
        EXPECT_FALSE(m_History.CanUndo());
        for (int redo = 0; redo < undos; ++redo)
            m_History.Redo();
        EXPECT_FALSE(m_History.CanRedo());
        // Holds for capacities 0 and 1 too: no undo or redo moves the target there, so it still
        // has the state last assigned by Store.
        EXPECT_EQ(TwentyValues((test.m_Stores - 1) * 10), m_Target.m_State);
    }

    const CCapacityCase kCapacities[] = {
        {"Unlimited", -1, 5, 4}, {"Three", 3, 5, 2}, {"ThreeNotReached", 3, 2, 1},
        {"Two", 2, 5, 1},        {"One", 1, 5, 0},   {"Zero", 0, 5, 0},
    };

    INSTANTIATE_TEST_SUITE_P(Capacities, IncrementalHistoryCapacity, ::testing::ValuesIn(kCapacities),
                             [](const ::testing::TestParamInfo<CCapacityCase>& info) { return info.param.m_Name; });

    TEST_F(IncrementalHistory, CapacityOneNeverAllowsUndo)
    {
        m_History.SetCapacity(1);
        for (int store = 0; store < 4; ++store)
        {
            Store(TwentyValues(store));
            EXPECT_FALSE(m_History.CanUndo());
        }
        // Each store replaces the single kept state, and not even a brief change of CanUndo to
        // true and back may be reported.
        EXPECT_EQ(0, m_UndoChanged.m_Count);
    }

    TEST_F(IncrementalHistory, ALoweredCapacityTakesEffectAtTheNextStore)
    {
        m_History.SetDifferentialRestore(true);
        for (int store = 0; store < 6; ++store)
            Store(TwentyValues(store));
        m_History.SetCapacity(2);
        EXPECT_TRUE(m_History.CanUndo()) << "nothing changes before the next store";
        // Two undos from state 5 reach state 3, which a capacity of 2 would not hold, so the older
        // states must still be there. The two redos return to the last state so that the next
        // store cuts nothing.
        m_History.Undo();
        m_History.Undo();
        EXPECT_EQ(TwentyValues(3), m_Target.m_State);
        m_History.Redo();
        m_History.Redo();

        Store(TwentyValues(6));
        // The store trimmed the history to states 5 and 6, so exactly one undo is possible. State
        // 5 must still restore correctly although the earlier states are gone.
        m_History.Undo();
        EXPECT_EQ(TwentyValues(5), m_Target.m_State);
        EXPECT_FALSE(m_History.CanUndo());
    }

    TEST(IncrementalHistoryDifference, RefusesSnapshotsThatAreNotEachOthersBase)
    {
        CIncrementalMemDataObject first(nullptr);
        first.WriteInt32("a", 1);
        CIncrementalMemDataObject second(nullptr);
        second.WriteInt32("a", 2);
        CIncrementalMemDataObject out(nullptr);
        out.WriteInt32("kept", 3);
        // Neither snapshot was built on the other, so no difference can be made. The refusal must
        // leave the output alone: "kept" is still there and nothing of "a" was added.
        EXPECT_FALSE(CIncrementalHistoryManager::ComputeDifference(first, second, out));
        std::int32_t value = 0;
        EXPECT_TRUE(out.ReadInt32("kept", value));
        EXPECT_FALSE(out.HasAttribute("a"));

        // Built with the first snapshot as its base. It writes "a" with the same value and adds
        // "b", so the difference from first to third may hold "b" alone.
        CIncrementalMemDataObject third(&first, false, nullptr);
        third.WriteInt32("a", 1);
        third.WriteInt32("b", 2);
        CIncrementalMemDataObject difference(nullptr);
        ASSERT_TRUE(CIncrementalHistoryManager::ComputeDifference(first, third, difference));
        EXPECT_TRUE(difference.IsIncremental());
        EXPECT_FALSE(difference.HasAttribute("a"));
        EXPECT_TRUE(difference.ReadInt32("b", value));
        EXPECT_EQ(2, value);

        CIncrementalMemDataObject back(nullptr);
        ASSERT_TRUE(CIncrementalHistoryManager::ComputeDifference(third, first, back));
        EXPECT_FALSE(back.IsIncremental()) << "going back must take b away, which only a complete stream does";
        EXPECT_TRUE(back.ReadInt32("a", value));
        EXPECT_EQ(1, value);
    }

    // The reference model keeps a whole copy of every state and applies the history's rules to them.
    class CReferenceHistory
    {
    public:
        explicit CReferenceHistory(int capacity) : m_Capacity(capacity) {}

        void Store(const CState& present)
        {
            // An unchanged state is ignored even in the middle of the history, so it also leaves
            // the redo branch in place.
            if (m_Capacity == 0 || (!m_States.empty() && m_States[m_Current] == present))
                return;
            // Cuts everything after the current step: with five states and m_Current = 1, two
            // remain before the new one is added.
            if (!m_States.empty())
                m_States.resize(m_Current + 1);
            m_States.push_back(present);
            m_Current = m_States.size() - 1;
            // Drops the oldest states and moves the index along with them: with capacity 3, a
            // fourth state shrinks the list to three and m_Current goes from 3 to 2. A negative
            // capacity skips the loop, and the sign is tested before the cast to an unsigned type.
            while (m_Capacity > 0 && m_States.size() > static_cast<std::size_t>(m_Capacity))
            {
                m_States.erase(m_States.begin());
                --m_Current;
            }
        }

        // Overwrites the current step and keeps the later ones, so a redo remains possible. An
        // empty history goes through Store, which also applies the capacity rule.
        void Update(const CState& present)
        {
            if (m_States.empty())
                Store(present);
            else
                m_States[m_Current] = present;
        }

        bool CanUndo() const { return !m_States.empty() && m_Current > 0; }
        bool CanRedo() const { return !m_States.empty() && m_Current + 1 < m_States.size(); }
        // Valid only while CanUndo is true: the index is unsigned and would wrap around at 0. Redo
        // and Current have no checks of their own either, so callers test first.
        void Undo() { --m_Current; }
        void Redo() { ++m_Current; }
        const CState& Current() const { return m_States[m_Current]; }

    private:
        int m_Capacity;
        std::vector<CState> m_States;
        std::size_t m_Current = 0;
    };

    struct CRandomCase
    {
        const char* m_Name;
        bool m_Differential;
        int m_Capacity;
    };

    void PrintTo(const CRandomCase& test, std::ostream* os)
    {
        *os << test.m_Name;
    }

    class IncrementalHistoryRandom : public ::testing::TestWithParam<CRandomCase>
    {};

    // Small value ranges make unchanged states, shared values and removals frequent.
    void Edit(CState& state, std::mt19937& random)
    {
        // Picks 0 to 3 edit a top-level integer, 4 to 7 a nested one, 8 and 9 the label. One in
        // four integer edits erases the name, and erasing one that is absent leaves the state as
        // it was.
        const unsigned pick = random() % 10;
        if (pick < 4)
        {
            const std::string name = ValueName(static_cast<int>(random() % kValueNames));
            if (random() % 4 == 0)
                state.m_Values.erase(name);
            else
                state.m_Values[name] = static_cast<std::int32_t>(random() % 3);
        }
        else if (pick < 8)
        {
            const std::string name = InnerName(static_cast<int>(random() % kInnerNames));
            if (random() % 4 == 0)
                state.m_Inner.erase(name);
            else
                state.m_Inner[name] = static_cast<std::int32_t>(random() % 3);
        }
        else if (random() % 3 == 0)
            state.m_Label.reset();
        else
            state.m_Label = random() % 2 == 0 ? "a" : "";
    }

    TEST_P(IncrementalHistoryRandom, AgreesWithWholeCopiesAtEveryStep)
    {
        const CRandomCase& test = GetParam();
        CTarget target;
        CIncrementalHistoryManager history(&target);
        history.SetCapacity(test.m_Capacity);
        history.SetDifferentialRestore(test.m_Differential);
        CReferenceHistory reference(test.m_Capacity);
        // A fixed seed and plain remainders give the same sequence on every run and platform, so
        // the step number in a failure message is enough to reach it again. The standard library's
        // distributions may differ between implementations.
        std::mt19937 random(20240613u);

        for (int step = 0; step < 3000; ++step)
        {
            // Of ten actions four store, one updates, three undo and two redo, so the history is
            // often in the middle when a new state cuts its redo branch.
            const unsigned action = random() % 10;
            if (action < 4)
            {
                // Zero edits is a wanted outcome: the history then has to recognize the unchanged
                // state just as the model does.
                const unsigned edits = random() % 3;
                for (unsigned edit = 0; edit < edits; ++edit)
                    Edit(target.m_State, random);
                history.StoreState();
                reference.Store(target.m_State);
            }
            else if (action < 5)
            {
                Edit(target.m_State, random);
                history.UpdateCurrentState();
                reference.Update(target.m_State);
            }
            else if (action < 8)
            {
                const bool expected = reference.CanUndo();
                // Called even when the model allows no undo, so the history must ignore the call;
                // if it moved anyway, the flag checks at the end of the step could show it. The
                // model itself moves only when it may.
                history.Undo();
                if (expected)
                {
                    reference.Undo();
                    ASSERT_EQ(reference.Current(), target.m_State) << "undo at step " << step;
                }
            }
            else
            {
                const bool expected = reference.CanRedo();
                history.Redo();
                if (expected)
                {
                    reference.Redo();
                    ASSERT_EQ(reference.Current(), target.m_State) << "redo at step " << step;
                }
            }
            // Checked after every action, including those that should do nothing, so a wrong
            // position is noticed at the step where it arises and not at some later restore.
            ASSERT_EQ(reference.CanUndo(), history.CanUndo()) << "step " << step;
            ASSERT_EQ(reference.CanRedo(), history.CanRedo()) << "step " << step;
        }
    }

    // Capacities 1, 3 and 8 are small against 3000 steps, so the oldest states are dropped over
    // and over, while the unlimited cases let long chains of snapshots build up.
    const CRandomCase kRandomCases[] = {
        {"WholeUnlimited", false, -1},  {"DifferentialUnlimited", true, -1},
        {"DifferentialThree", true, 3}, {"DifferentialEight", true, 8},
        {"WholeEight", false, 8},       {"DifferentialOne", true, 1},
    };

    INSTANTIATE_TEST_SUITE_P(Histories, IncrementalHistoryRandom, ::testing::ValuesIn(kRandomCases),
                             [](const ::testing::TestParamInfo<CRandomCase>& info) { return info.param.m_Name; });
} // namespace IncrementalHistoryTest
