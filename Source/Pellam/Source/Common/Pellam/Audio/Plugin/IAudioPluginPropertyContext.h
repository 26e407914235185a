#pragma once

namespace Pellam::Runtime
{
    class IConstDynamicObjectsDictionary;
}

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::Audio::Plugin
{
    struct CAudioProcessingState;

    // What the plug-in internals hand to the custom property values they create: their current processing set-up
    // and the objects that values take their preferences from.
    class IAudioPluginPropertyContext
    {
    public:
        virtual void GetProcessingState(CAudioProcessingState& state) const = 0;
        // The preferences objects (the global model's), or null when there are none yet.
        virtual const Runtime::IConstDynamicObjectsDictionary* GetPreferencesObjects() const = 0;
        // The thread that owns the preferences objects.
        virtual System::IThreadInvoker* GetPreferencesThread() const = 0;
        virtual ~IAudioPluginPropertyContext() = default;
    };
} // namespace Pellam::Audio::Plugin
