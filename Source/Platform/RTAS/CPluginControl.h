#pragma once

#include "Platform/RTAS/RTASTypes.h"

#include <atomic>

namespace Pellam::Platform::RTAS
{
    // One host control of a process. The process owns the controls it was given (CProcess::AddControl); the
    // library reads and sets their values through these operations.
    class CPluginControl
    {
    public:
        CPluginControl() = default;
        CPluginControl(const CPluginControl&) = delete;
        CPluginControl& operator=(const CPluginControl&) = delete;
        virtual ~CPluginControl() = default;

        virtual TypeCode GetID() const = 0;
        // The control value, over the signed 32-bit range.
        virtual long GetValue() const = 0;
        virtual void SetValue(long value) = 0;
        virtual long GetNumSteps() const = 0;
        // The control value a text stands for; false, and value untouched, for a text the control does not read.
        virtual bool TextToControlValue(const char* text, long& value) const = 0;
        // Into room length (bytes, NUL included).
        virtual void GetName(char* destination, int length) const = 0;
        virtual int IsContinuous() const = 0;
        virtual void GetValueString(char* destination, int length, long value) const = 0;

        long GetDefaultValue() const { return m_DefaultValue; }

    protected:
        // The value the host resets the control to.
        void SetDefaultValue(long value) { m_DefaultValue = value; }

    private:
        long m_DefaultValue = 0;
    };

    // A switch: off below or at 0, on above; names are "long\nshort" variants, the one that fits is shown.
    class CPluginControl_OnOff : public CPluginControl
    {
    public:
        // Without texts the values show "Off" and "On". The flag says whether the host may automate the switch.
        CPluginControl_OnOff(TypeCode id, const char* names, bool defaultOn, int automatable,
                             const char* offText = nullptr, const char* onText = nullptr);

        TypeCode GetID() const override { return m_ID; }
        long GetValue() const override;
        void SetValue(long value) override;
        long GetNumSteps() const override { return 2; }
        // The two texts (case aside), or an integer: 0 is off, any other on.
        bool TextToControlValue(const char* text, long& value) const override;
        void GetName(char* destination, int length) const override;
        int IsContinuous() const override { return 0; }
        void GetValueString(char* destination, int length, long value) const override;

        int IsAutomatable() const { return m_Automatable; }

        static long OnValue();
        static long OffValue();

    private:
        TypeCode m_ID;
        char m_Names[64];
        char m_OffText[32];
        char m_OnText[32];
        int m_Automatable;
        std::atomic<long> m_Value;
    };

    // Copies text into room length (bytes, NUL included), cut to length - 1 characters; nothing for length <= 0 or
    // a null destination.
    void CopyText(char* destination, int length, const char* text);
} // namespace Pellam::Platform::RTAS
