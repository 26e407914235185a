#pragma once

namespace Pellam::Audio::Plugin
{
    class IAudioPluginModel;
    struct CAudioProcessingState;

    // What the plug-in internals hand to the custom property values they create: their current processing set-up
    // and the plug-in model whose global model the values take their preferences from.
    class IAudioPluginPropertyContext
    {
    public:
        virtual void GetProcessingState(CAudioProcessingState& state) const = 0;
        // Null when there is none.
        virtual const IAudioPluginModel* GetPluginModel() const = 0;
        virtual ~IAudioPluginPropertyContext() = default;
    };
} // namespace Pellam::Audio::Plugin
