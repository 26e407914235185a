#pragma once

#include "Platform/AudioUnit/AudioUnitTypes.h"
#include "Platform/RunLoop/CRunLoop.h"

namespace Pellam::Platform::AudioUnit
{
    using AudioUnitEventType = UInt32;
    constexpr AudioUnitEventType kAudioUnitEvent_ParameterValueChange = 0;
    constexpr AudioUnitEventType kAudioUnitEvent_BeginParameterChangeGesture = 1;
    constexpr AudioUnitEventType kAudioUnitEvent_EndParameterChangeGesture = 2;
    constexpr AudioUnitEventType kAudioUnitEvent_PropertyChange = 3;

    // A parameter id that matches every parameter of the unit in a listener's registration.
    constexpr AudioUnitParameterID kAUParameterListener_AnyParameter = 0xFFFFFFFFu;

    struct AudioUnitParameter
    {
        AudioUnit mAudioUnit;
        AudioUnitParameterID mParameterID;
        AudioUnitScope mScope;
        AudioUnitElement mElement;
    };

    struct AudioUnitProperty
    {
        AudioUnit mAudioUnit;
        AudioUnitPropertyID mPropertyID;
        AudioUnitScope mScope;
        AudioUnitElement mElement;
    };

    struct AudioUnitEvent
    {
        AudioUnitEventType mEventType;
        union
        {
            AudioUnitParameter mParameter;
            AudioUnitProperty mProperty;
        } mArgument;
    };

    class CAUEventListener;
    using AUEventListenerRef = CAUEventListener*;

    // Called on the listener's run loop. For a value change, value is the parameter's value at delivery.
    using AUEventListenerProc = void (*)(void* inUserData, void* inObject, const AudioUnitEvent* inEvent,
                                         UInt64 inEventHostTime, AudioUnitParameterValue inParameterValue);

    // A listener delivers the events it registered for on runLoop, in mode, every notificationInterval seconds
    // (at least a millisecond): value changes of one parameter notified within an interval come as one event,
    // the last; gestures and property changes come each. At most 1024 events wait per listener; more are dropped.
    PELLAM_PLATFORM_API OSStatus AUEventListenerCreate(AUEventListenerProc proc, void* userData,
                                                       RunLoop::CRunLoop* runLoop, RunLoop::EMode mode,
                                                       Float32 notificationInterval, Float32 valueChangeGranularity,
                                                       AUEventListenerRef* outListener);
    // Registers for an event (type and parameter or property); object comes back as inObject.
    PELLAM_PLATFORM_API OSStatus AUEventListenerAddEventType(AUEventListenerRef listener, void* object,
                                                             const AudioUnitEvent* event);
    PELLAM_PLATFORM_API OSStatus AUEventListenerRemoveEventType(AUEventListenerRef listener, void* object,
                                                                const AudioUnitEvent* event);
    // Stops delivery and frees the listener; waits for a delivery running on another thread. Not from inside the
    // listener's own proc.
    PELLAM_PLATFORM_API OSStatus AUListenerDispose(AUEventListenerRef listener);
    // Tells every listener registered for the event but sendingListener (and, when sendingObject is not null,
    // but the registrations made with that object). Any thread, the audio thread included: it allocates nothing
    // and waits only for the lock of the listeners' queues.
    PELLAM_PLATFORM_API OSStatus AUEventListenerNotify(AUEventListenerRef sendingListener, void* sendingObject,
                                                       const AudioUnitEvent* event);

    // ---- Host time: the time every run loop of the process schedules by, in nanoseconds.

    PELLAM_PLATFORM_API UInt64 AudioGetCurrentHostTime();
    PELLAM_PLATFORM_API Float64 AudioGetHostClockFrequency();
    PELLAM_PLATFORM_API UInt64 AudioConvertHostTimeToNanos(UInt64 hostTime);
    PELLAM_PLATFORM_API UInt64 AudioConvertNanosToHostTime(UInt64 nanos);
} // namespace Pellam::Platform::AudioUnit
