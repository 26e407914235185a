#pragma once

#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/IEventProvider.h"

namespace Pellam::Audio::Plugin
{
    // The defaults that every instance of the plug-in in one process shares, kept from one run to the next in the
    // user's "global.pref": the skin file, the MIDI assignments of the public input parameters and of the output
    // parameters, the output refresh rate and the program change channel.
    class IAudioPluginDefaultSettings
    {
    public:
        // Resets to the factory defaults and reads the settings file. True only when the file was there and
        // every value was read from it; whatever could not be read keeps its factory default.
        virtual bool Load() = 0;
        // Writes the settings file through a temporary, so a failed save leaves the previous file as it was.
        // True when the file was written.
        virtual bool Save() = 0;

        virtual void SetSkinFile(const char* path) = 0;
        // Copy the first min(given count, own count) assignments field by field; the collection's event is
        // raised on every call, each item's own event only where its value changes.
        virtual void SetInputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) = 0;
        virtual void SetOutputCCSettings(const Containers::IConstVector<IMIDICCSetting>& settings) = 0;
        // Raises its event only when the rate differs from the stored one (never for NaN).
        virtual void SetOutputRefreshRate(double rate) = 0;
        // -1 ignores program changes, 0 takes them on any channel, 1 to 16 on that channel.
        virtual void SetProgramChangeChannel(int channel) = 0;

        // path receives a new[] copy that the caller deletes.
        virtual void GetSkinFile(char*& path) const = 0;
        // Copy into the first min(own count, target count) items of target; further items are untouched.
        virtual void GetInputCCSettings(Containers::IVector<IMIDICCSetting>& target) const = 0;
        virtual void GetOutputCCSettings(Containers::IVector<IMIDICCSetting>& target) const = 0;
        virtual double GetOutputRefreshRate() const = 0;
        virtual int GetProgramChangeChannel() const = 0;

        // path receives a new[] copy that the caller deletes.
        virtual void GetDefaultSkinFile(char*& path) const = 0;
        // Write the factory assignments into the first min(count of settings, count of parameters) items.
        virtual void GetDefaultInputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const = 0;
        virtual void GetDefaultOutputCCSettings(Containers::IVector<IMIDICCSetting>& settings) const = 0;
        virtual double GetDefaultOutputRefreshRate() const = 0;

        // Listeners run on the thread that made the change, with the matching assignments locked, so they may
        // read the assignments back.
        virtual Core::IEventProvider& GetInputCCSettingsChangedEvent() = 0;
        virtual Core::IEventProvider& GetOutputCCSettingsChangedEvent() = 0;
        // Offered to listeners, but nothing raises it yet.
        virtual Core::IEventProvider& GetSettingsChangedEvent() = 0;
        virtual Core::IEventProvider& GetOutputRefreshRateChangedEvent() = 0;

        virtual ~IAudioPluginDefaultSettings() = default;
    };
} // namespace Pellam::Audio::Plugin
