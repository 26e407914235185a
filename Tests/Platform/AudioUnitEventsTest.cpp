/*
 * Checks the parameter event listeners and the component registry of the Audio Unit layer in
 * virtual time. A small unit with one stored value is registered in the process, and notifications
 * about it are queued for a listener whose callback appends to a vector. Nothing is delivered
 * until the virtual clock has covered the listener's interval and the run loop has run, so the
 * listener tests send first, then advance the clock, then look at the vector. The registry test
 * uses the same unit without clock or loop.
 */
#include "Platform/AudioUnit/AudioUnitEvents.h"
#include "Platform/AudioUnit/AudioComponent.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace AudioUnitEventsTest
{
    namespace AU = Pellam::Platform::AudioUnit;
    namespace RunLoop = Pellam::Platform::RunLoop;

    // A unit with one parameter, registered in the process.
    struct CValueUnit
    {
        // Has to stay the first member: callers only get a pointer to it, and the functions below
        // cast that pointer back to the whole struct.
        AU::AudioUnitPlugIn m_PlugIn;
        float m_Value = 0;

        static AU::OSStatus Close(AU::AudioUnitPlugIn* self)
        {
            delete reinterpret_cast<CValueUnit*>(self);
            return AU::noErr;
        }
        static AU::OSStatus GetParameter(AU::AudioUnitPlugIn* self, AU::AudioUnitParameterID, AU::AudioUnitScope,
                                         AU::AudioUnitElement, AU::AudioUnitParameterValue* value)
        {
            *value = reinterpret_cast<CValueUnit*>(self)->m_Value;
            return AU::noErr;
        }
        static AU::OSStatus SetParameter(AU::AudioUnitPlugIn* self, AU::AudioUnitParameterID, AU::AudioUnitScope,
                                         AU::AudioUnitElement, AU::AudioUnitParameterValue value, AU::UInt32)
        {
            reinterpret_cast<CValueUnit*>(self)->m_Value = value;
            return AU::noErr;
        }
        static AU::AudioUnitPlugIn* Make(const AU::AudioComponentDescription*)
        {
            // One table serves the units made here and must outlive them, hence static. t{} leaves
            // the slots not named below null, which is why AudioUnitInitialize answers
            // kAudio_UnimplementedError in the registry test.
            static const AU::AudioUnitPlugInTable table = [] {
                AU::AudioUnitPlugInTable t{};
                t.version = AU::kAudioUnitPlugInTableVersion;
                t.Close = &Close;
                t.GetParameter = &GetParameter;
                t.SetParameter = &SetParameter;
                return t;
            }();
            auto* unit = new CValueUnit;
            unit->m_PlugIn.table = &table;
            return &unit->m_PlugIn;
        }
    };

    struct CReceived
    {
        void* m_Object;
        AU::AudioUnitEventType m_Type;
        AU::AudioUnitParameterID m_Parameter;
        float m_Value;
    };

    // userData is the vector given when the listener was created, so that vector must outlive the
    // deliveries. The id is read from the parameter part of the event's argument, which Event
    // fills.
    void Record(void* userData, void* object, const AU::AudioUnitEvent* event, AU::UInt64,
                AU::AudioUnitParameterValue value)
    {
        static_cast<std::vector<CReceived>*>(userData)->push_back(
            {object, event->mEventType, event->mArgument.mParameter.mParameterID, value});
    }

    AU::AudioUnitEvent Event(AU::AudioUnitEventType type, AU::AudioUnit unit, AU::AudioUnitParameterID id)
    {
        AU::AudioUnitEvent event{};
        event.mEventType = type;
        event.mArgument.mParameter = {unit, id, AU::kAudioUnitScope_Global, 0};
        return event;
    }

    class AudioUnitEventsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const AU::AudioComponentDescription description = {AU::FourCC("aufx"), AU::FourCC("Evt1"),
                                                               AU::FourCC("Test"), 0, 0};
            // The registration lasts beyond one test, so a later SetUp finds the component and
            // does not register a second one.
            AU::AudioComponent component = AU::AudioComponentFindNext(nullptr, &description);
            if (component == nullptr)
                component = AU::AudioComponentRegister(&description, nullptr, 1, &CValueUnit::Make);
            ASSERT_EQ(AU::AudioComponentInstanceNew(component, &m_Unit), AU::noErr);
            m_Loop = std::make_unique<RunLoop::CRunLoop>();
        }
        void TearDown() override { AU::AudioComponentInstanceDispose(m_Unit); }

        // Declared before the loop, so it exists when SetUp creates the loop and is destroyed only
        // after it.
        RunLoop::CVirtualClock m_Clock;
        std::unique_ptr<RunLoop::CRunLoop> m_Loop;
        AU::AudioUnit m_Unit = nullptr;
    };

    TEST_F(AudioUnitEventsTest, ValueChangesCoalesceAtTheIntervalGesturesDoNot)
    {
        std::vector<CReceived> received;
        AU::AUEventListenerRef listener = nullptr;
        ASSERT_EQ(
            AU::AUEventListenerCreate(&Record, &received, m_Loop.get(), RunLoop::kDefaultMode, 0.05f, 0.05f, &listener),
            AU::noErr);
        int object = 0;
        for (AU::AudioUnitEventType type :
             {AU::kAudioUnitEvent_ParameterValueChange, AU::kAudioUnitEvent_BeginParameterChangeGesture,
              AU::kAudioUnitEvent_EndParameterChangeGesture})
        {
            const AU::AudioUnitEvent event = Event(type, m_Unit, 3);
            AU::AUEventListenerAddEventType(listener, &object, &event);
        }
        const AU::AudioUnitEvent begin = Event(AU::kAudioUnitEvent_BeginParameterChangeGesture, m_Unit, 3);
        const AU::AudioUnitEvent change = Event(AU::kAudioUnitEvent_ParameterValueChange, m_Unit, 3);
        const AU::AudioUnitEvent other = Event(AU::kAudioUnitEvent_ParameterValueChange, m_Unit, 4);
        const AU::AudioUnitEvent end = Event(AU::kAudioUnitEvent_EndParameterChangeGesture, m_Unit, 3);
        // Sent are begin, changes at 0.1, 0.2 and 0.3, a change of parameter 4 that has no
        // subscription, a change with the listener itself as sender, and end twice. Four arrive:
        // begin, one change holding 0.3, end and end. Gestures are kept one by one because a lost
        // begin or end would leave a pair open.
        AU::AUEventListenerNotify(nullptr, nullptr, &begin);
        for (float v : {0.1f, 0.2f, 0.3f})
        {
            AU::AudioUnitSetParameter(m_Unit, 3, AU::kAudioUnitScope_Global, 0, v, 0);
            AU::AUEventListenerNotify(nullptr, nullptr, &change);
        }
        AU::AUEventListenerNotify(nullptr, nullptr, &other);
        AU::AUEventListenerNotify(listener, nullptr, &change);
        AU::AUEventListenerNotify(nullptr, nullptr, &end);
        AU::AUEventListenerNotify(nullptr, nullptr, &end);

        // The interval of 0.05 s is 50 ms on the virtual clock: at 49 nothing is due, and one more
        // releases the batch.
        m_Clock.Advance(49);
        m_Loop->RunUntilIdle();
        EXPECT_TRUE(received.empty()) << "nothing before the interval";
        m_Clock.Advance(1);
        m_Loop->RunUntilIdle();
        ASSERT_EQ(received.size(), 4u);
        EXPECT_EQ(received[0].m_Type, AU::kAudioUnitEvent_BeginParameterChangeGesture);
        EXPECT_EQ(received[1].m_Type, AU::kAudioUnitEvent_ParameterValueChange);
        EXPECT_FLOAT_EQ(received[1].m_Value, 0.3f);
        EXPECT_EQ(received[1].m_Object, &object);
        EXPECT_EQ(received[2].m_Type, AU::kAudioUnitEvent_EndParameterChangeGesture);
        EXPECT_EQ(received[3].m_Type, AU::kAudioUnitEvent_EndParameterChangeGesture);

        // The object that sends is not told of its own change.
        AU::AUEventListenerNotify(nullptr, &object, &change);
        m_Clock.Advance(50);
        m_Loop->RunUntilIdle();
        EXPECT_EQ(received.size(), 4u);

        // Removes only the value change; begin stays subscribed. Of the two notifications that
        // follow, one arrives, which takes the vector from 4 to 5.
        AU::AUEventListenerRemoveEventType(listener, &object, &change);
        AU::AUEventListenerNotify(nullptr, nullptr, &change);
        AU::AUEventListenerNotify(nullptr, nullptr, &begin);
        m_Clock.Advance(50);
        m_Loop->RunUntilIdle();
        ASSERT_EQ(received.size(), 5u);
        EXPECT_EQ(received[4].m_Type, AU::kAudioUnitEvent_BeginParameterChangeGesture);
        EXPECT_EQ(AU::AUListenerDispose(listener), AU::noErr);
        // The begin event was still subscribed when the listener was disposed, so this call tries
        // a notification that has no listener left.
        AU::AUEventListenerNotify(nullptr, nullptr, &begin);
    }

    TEST_F(AudioUnitEventsTest, AFullQueueDropsRatherThanGrows)
    {
        std::vector<CReceived> received;
        AU::AUEventListenerRef listener = nullptr;
        ASSERT_EQ(
            AU::AUEventListenerCreate(&Record, &received, m_Loop.get(), RunLoop::kDefaultMode, 0.05f, 0.05f, &listener),
            AU::noErr);
        AU::AudioUnitEvent any =
            Event(AU::kAudioUnitEvent_BeginParameterChangeGesture, m_Unit, AU::kAUParameterListener_AnyParameter);
        // With the any-parameter id, one subscription covers the 3,000 ids sent below. Gesture
        // events do not coalesce, so each needs its own place in the queue.
        AU::AUEventListenerAddEventType(listener, nullptr, &any);
        std::thread sender([this] {
            for (AU::AudioUnitParameterID id = 0; id < 3000; ++id)
            {
                const AU::AudioUnitEvent event = Event(AU::kAudioUnitEvent_BeginParameterChangeGesture, m_Unit, id);
                AU::AUEventListenerNotify(nullptr, nullptr, &event);
            }
        });
        // The sender is finished before the loop runs, so nothing is taken out while it sends and
        // the count is exact. Of the ids 0 to 2999 the first 1,024 stay, up to 1023; the later
        // ones are dropped.
        sender.join();
        m_Clock.Advance(50);
        m_Loop->RunUntilIdle();
        EXPECT_EQ(received.size(), 1024u);
        EXPECT_EQ(received.back().m_Parameter, 1023u);
        AU::AUListenerDispose(listener);
    }

    TEST(AudioUnitRegistryTest, ZeroFieldsMatchAnyAndCallsOnNullUnitsFail)
    {
        const AU::AudioComponentDescription first = {AU::FourCC("aumu"), AU::FourCC("Reg1"), AU::FourCC("Test"), 0, 0};
        const AU::AudioComponentDescription second = {AU::FourCC("aumu"), AU::FourCC("Reg2"), AU::FourCC("Test"), 0, 0};
        AU::AudioComponent a = AU::AudioComponentRegister(&first, nullptr, 1, &CValueUnit::Make);
        AU::AudioComponent b = AU::AudioComponentRegister(&second, nullptr, 1, &CValueUnit::Make);
        // The zero subtype matches both units, while the type keeps out the fixture's unit, which
        // is registered as aufx. The search answers in the order of registration and goes on after
        // the component it is given.
        const AU::AudioComponentDescription anyInstrument = {AU::FourCC("aumu"), 0, AU::FourCC("Test"), 0, 0};
        EXPECT_EQ(AU::AudioComponentFindNext(nullptr, &anyInstrument), a);
        EXPECT_EQ(AU::AudioComponentFindNext(a, &anyInstrument), b);
        AU::AudioUnit unit = nullptr;
        ASSERT_EQ(AU::AudioComponentInstanceNew(b, &unit), AU::noErr);
        EXPECT_EQ(AU::AudioUnitInitialize(unit), AU::kAudio_UnimplementedError);
        EXPECT_EQ(AU::AudioUnitInitialize(nullptr), AU::kAudio_ParamError);
        AU::UInt32 size = 4;
        EXPECT_EQ(AU::AudioUnitGetProperty(nullptr, AU::kAudioUnitProperty_Latency, 0, 0, nullptr, &size),
                  AU::kAudio_ParamError);
        EXPECT_EQ(AU::AudioComponentInstanceGetComponent(unit), b);
        AU::AudioComponentInstanceDispose(unit);
    }
} // namespace AudioUnitEventsTest
