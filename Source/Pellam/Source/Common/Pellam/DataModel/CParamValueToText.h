#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/IParamValueToText.h"

namespace Pellam::DataModel::Objects
{
    // The numeric converter of nearly every parameter: the value printed with a printf format (always in the
    // "C" locale) inside a content template, "{value}" marking where it goes ("{{" gives one "{", any other
    // placeholder is kept as written). Optional refinements: rounding to significant digits, a multiplier
    // letter (n, u, m, k, M, G, T) that is also accepted on input, trailing zeros dropped, a space between the
    // number and the letter.
    class CParamValueToText : public virtual IParamValueToText
    {
    public:
        // Typical: "%.2f", no suffix, "{value}". The value format starts empty whatever the format.
        CParamValueToText(const char* format, bool valueSuffix, const char* content);
        // Every setting but the value format, which starts empty; the copy's changed event has no listeners.
        CParamValueToText(const CParamValueToText& other);
        CParamValueToText& operator=(const CParamValueToText&) = delete;
        ~CParamValueToText() override = default;

        void ToText(double value, char*& text) const override;
        // Reads a real number whatever the parameter's type, then applies a multiplier letter when the suffix is
        // on. The letter applies even when no number was read; the result then says false.
        bool FromText(const char* text, double& value) const override;
        IParamValueToText* Clone() const override;

        // Each setter fires the changed event only when it changes something (null texts equal "").
        void SetContent(const char* content);
        // Also derives the value format: ".2" from "%.2f", empty when that is no valid spec.
        void SetFormat(const char* format);
        // The flags, width and precision of a fixed-point format without "%" and "f"; an invalid spec counts as
        // empty, and an empty spec gives the format "%.1f".
        void SetValueFormat(const char* spec);
        void SetValueSuffix(bool valueSuffix);
        // -1 (or any count <= 0) turns the rounding off.
        void SetSignificantDigits(int digits);
        void SetDropTrailingZeros(bool drop);
        void SetAddSpaceAfterValue(bool add);

        const char* GetContent() const { return m_Content.GetCString(); }
        const char* GetFormat() const { return m_Format.GetCString(); }
        const char* GetValueFormat() const { return m_ValueFormat.GetCString(); }
        bool GetValueSuffix() const { return m_ValueSuffix; }
        Core::IEventProvider& GetChangedEvent() { return m_ChangedEvent; }

    protected:
        // Supplies the text of the placeholders that a derived converter knows beyond "{value}".
        class IPlaceholderSource
        {
        public:
            // name and length: the placeholder without its braces. False keeps the placeholder as written.
            virtual bool AppendPlaceholder(const char* name, int length, Core::CCharString& out) const = 0;

        protected:
            ~IPlaceholderSource() = default;
        };

        // The content with every placeholder that source knows replaced; "{value}" is left to source as well.
        void ExpandContent(const IPlaceholderSource& source, Core::CCharString& out) const;
        // One number as every numeric placeholder shows it: rounding, letter, format, trailing zeros, space.
        void AppendFormattedValue(double value, Core::CCharString& out) const;
        void NotifyChanged() const { m_ChangedEvent.Notify(); }

    private:
        Core::CCharString m_Content;
        Core::CCharString m_Format;
        Core::CCharString m_ValueFormat;
        bool m_ValueSuffix;
        Core::CEventProvider m_ChangedEvent;
        int m_SignificantDigits = -1;
        bool m_DropTrailingZeros = false;
        bool m_AddSpaceAfterValue = false;
    };

    // Shows the off text at or below the threshold (a frequency display's "--"); the off text reads back as the
    // threshold. NaN is formatted as a number.
    class CParamValueToTextWithOffThreshold : public CParamValueToText
    {
    public:
        CParamValueToTextWithOffThreshold(double threshold, const char* format, const char* offText, bool valueSuffix,
                                          const char* content);
        CParamValueToTextWithOffThreshold(const CParamValueToTextWithOffThreshold& other) = default;
        ~CParamValueToTextWithOffThreshold() override = default;

        void ToText(double value, char*& text) const override;
        bool FromText(const char* text, double& value) const override;
        IParamValueToText* Clone() const override;

    private:
        Core::CCharString m_OffText;
        double m_Threshold;
    };

    // Shows the off text at or above the ceiling and for NaN (an unbounded ratio's "oo"); the off text reads back
    // as the ceiling.
    class CParamValueToTextWithOffCeiling : public CParamValueToText
    {
    public:
        CParamValueToTextWithOffCeiling(double ceiling, const char* format, const char* offText, bool valueSuffix,
                                        const char* content);
        CParamValueToTextWithOffCeiling(const CParamValueToTextWithOffCeiling& other) = default;
        ~CParamValueToTextWithOffCeiling() override = default;

        void ToText(double value, char*& text) const override;
        bool FromText(const char* text, double& value) const override;
        IParamValueToText* Clone() const override;

    private:
        Core::CCharString m_OffText;
        double m_Ceiling;
    };

    // The plain text of a value for its type, without a converter: "%.0f" for booleans, integers and triggers,
    // "%.2f" otherwise. The caller frees text with delete[].
    void FormatParamValue(double value, char*& text, int type);

    // Integers (strtol rules, base 10) for integers; for booleans and triggers also the words "true" and "yes"
    // (1) and "false" and "no" (0); a real number (strtod rules, "C" locale) for every other type. False when
    // nothing was read, value then unchanged.
    bool ParseParamValue(const char* text, double& value, int type);

    // Null, empty, or only characters of ".#+- 0123456789": what a skin's "value_format" may hold.
    bool IsValidValueFormat(const char* spec);
} // namespace Pellam::DataModel::Objects
