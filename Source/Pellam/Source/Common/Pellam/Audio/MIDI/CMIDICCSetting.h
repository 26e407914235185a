#pragma once

#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Serialization/ISerializable.h"
#include "Pellam/System/CMTEventProvider.h"

namespace Pellam::Audio::Plugin
{
    // One parameter's assignment, saved in the plug-in state and the global settings. Fields are plain: the owner
    // keeps the audio thread's reads apart from the interface thread's writes.
    class CMIDICCSetting : public virtual IMIDICCSetting, public virtual Serialization::ISerializable
    {
    public:
        // automationEnabled is also the value that an old record, which has no automation flag, reads as.
        explicit CMIDICCSetting(bool automationEnabled = false);
        // Copies every field, the automation default included; the event starts without listeners.
        CMIDICCSetting(const CMIDICCSetting& source);
        // Copies the assignment through the getters; the automation default is false.
        explicit CMIDICCSetting(const IMIDICCSetting& source);
        // Copies every field, the automation default included, and fires nothing.
        CMIDICCSetting& operator=(const CMIDICCSetting& source);
        ~CMIDICCSetting() override = default;

        // The automation default does not count.
        bool operator==(const CMIDICCSetting& other) const;

        void SetMidiEnabled(bool enabled) override;
        // Inline: an output refresh asks every output's setting.
        bool IsMidiEnabled() const override { return m_MidiEnabled; }
        EMIDICCLearnType GetType() const override;
        void SetType(EMIDICCLearnType type) override;
        int GetChannel() const override;
        void SetChannel(int channel) override;
        int GetNumber() const override;
        void SetNumber(int number) override;
        void SetAutomationEnabled(bool enabled) override;
        bool IsAutomationEnabled() const override;
        EParamValueCurve GetCurve() const override;
        void SetCurve(EParamValueCurve curve) override;
        double GetMin() const override;
        void SetMin(double min) override;
        double GetMax() const override;
        void SetMax(double max) override;
        Core::IEventProvider& GetChangedEvent() override;

        // Writes record version 3; false when a write fails or the curve or the type is out of range.
        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // Reads record versions 0 to 3 (later ones as 3); fields read stay set even when the result is false.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    private:
        bool HasSameAssignment(const CMIDICCSetting& other) const;

        int m_Channel = 0;
        int m_Number = 0;
        bool m_MidiEnabled = false;
        bool m_AutomationEnabled;
        bool m_AutomationDefault;
        double m_Min = 0.0;
        double m_Max = 0.0;
        EParamValueCurve m_Curve = DataModel::eResponseCurveLinear;
        EMIDICCLearnType m_Type = eMIDICCLearnTypeCC;
        System::CMTEventProvider m_ChangedEvent;
    };

    // The assignment of an input parameter: host automation is on unless a stored record says otherwise.
    class CInputMIDICCSetting : public CMIDICCSetting
    {
    public:
        CInputMIDICCSetting() : CMIDICCSetting(true) {}
    };
} // namespace Pellam::Audio::Plugin
