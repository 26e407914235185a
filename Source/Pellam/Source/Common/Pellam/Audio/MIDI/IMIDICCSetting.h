#pragma once

#include "Pellam/Core/IEventProvider.h"
#include "Pellam/DataModel/EResponseCurve.h"

namespace Pellam::Audio::Plugin
{
    // The kind of MIDI message assigned to a parameter; stored as "CC", "NoteOnOff" and "Note".
    enum EMIDICCLearnType : int
    {
        eMIDICCLearnTypeCC = 0,
        eMIDICCLearnTypeNoteOnOff = 1,
        eMIDICCLearnTypeNote = 2,

        eMIDICCLearnTypeCount = 3
    };

    // The data model's response curves, 6 being Linear.
    using EParamValueCurve = DataModel::EResponseCurve;

    // The MIDI and automation assignment of one parameter. Setters store and notify only on change and validate
    // nothing.
    class IMIDICCSetting
    {
    public:
        virtual void SetMidiEnabled(bool enabled) = 0;
        virtual bool IsMidiEnabled() const = 0;
        virtual EMIDICCLearnType GetType() const = 0;
        virtual void SetType(EMIDICCLearnType type) = 0;
        // 1 to 16; 0 means any channel.
        virtual int GetChannel() const = 0;
        virtual void SetChannel(int channel) = 0;
        virtual int GetNumber() const = 0;
        virtual void SetNumber(int number) = 0;
        virtual void SetAutomationEnabled(bool enabled) = 0;
        virtual bool IsAutomationEnabled() const = 0;
        virtual EParamValueCurve GetCurve() const = 0;
        virtual void SetCurve(EParamValueCurve curve) = 0;
        // Parameter values that controller values 0 and 127 map to; min above max reverses the direction.
        virtual double GetMin() const = 0;
        virtual void SetMin(double min) = 0;
        virtual double GetMax() const = 0;
        virtual void SetMax(double max) = 0;
        // Thread-safe.
        virtual Core::IEventProvider& GetChangedEvent() = 0;
        virtual ~IMIDICCSetting() = default;
    };
} // namespace Pellam::Audio::Plugin
