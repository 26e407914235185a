#include "Pellam/DataModel/CMultipleCaptureParamLink.h"

#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/Math/DefaultOperands.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Pellam::DataModel::Objects
{
    namespace
    {
        using CValueIterator = Containers::IConstIterator<Core::TIConstValue<double>>;

        // A number shown as a model value, for the mux over normalised values; nobody observes it.
        class CFixedValue : public Core::TIConstValue<double>
        {
        public:
            Core::IEventProvider& GetValueChangedEvent() override { return m_event; }
            double GetValue() const override { return m_value; }

            double m_value = 0.0;

        private:
            Core::CEventProvider m_event;
        };

        struct CFixedValueToValue
        {
            static const Core::TIConstValue<double>& Convert(const CFixedValue& value) { return value; }
        };

        // Walks a list in its order, showing each entry as a value through Converter. It lives on the stack of
        // one update, while the list stays as it is.
        template <class List, class Converter> class TListValueIterator final : public CValueIterator
        {
        public:
            explicit TListValueIterator(const List& list) : m_list(list), m_current(list.end()) {}

            bool IsAtEnd() const override { return m_current == m_list.end(); }
            void MoveToEnd() override { m_current = m_list.end(); }
            void MoveToFirst() override { m_current = m_list.begin(); }

            void MoveToNext() override
            {
                if (m_current != m_list.end())
                    ++m_current;
            }

            // At the end there is no entry: a zero rather than a read past the list.
            const Core::TIConstValue<double>& GetItem() const override
            {
                static CFixedValue s_noValue;
                return m_current != m_list.end() ? Converter::Convert(*m_current) : s_noValue;
            }

        private:
            const List& m_list;
            typename List::const_iterator m_current;
        };

        template <class Better> double Extreme(CValueIterator& values, Better better)
        {
            values.MoveToFirst();
            if (values.IsAtEnd())
                return 0.0;
            double result = values.GetItem().GetValue();
            for (values.MoveToNext(); !values.IsAtEnd(); values.MoveToNext())
            {
                const double value = values.GetItem().GetValue();
                if (better(value, result))
                    result = value;
            }
            return result;
        }

        // Stops at the first pair of neighbours that breaks the rule.
        template <class Holds> double Chain(CValueIterator& values, Holds holds)
        {
            values.MoveToFirst();
            if (values.IsAtEnd())
                return 1.0;
            double previous = values.GetItem().GetValue();
            for (values.MoveToNext(); !values.IsAtEnd(); values.MoveToNext())
            {
                const double value = values.GetItem().GetValue();
                if (!holds(previous, value))
                    return 0.0;
                previous = value;
            }
            return 1.0;
        }
    } // namespace

    namespace MuxFunctions
    {
        double Max(CValueIterator& values)
        {
            return Extreme(values, [](double value, double best) { return value > best; });
        }

        double Min(CValueIterator& values)
        {
            return Extreme(values, [](double value, double best) { return value < best; });
        }

        double Mean(CValueIterator& values)
        {
            double sum = 0.0;
            int count = 0;
            for (values.MoveToFirst(); !values.IsAtEnd(); values.MoveToNext())
            {
                sum += values.GetItem().GetValue();
                ++count;
            }
            return count > 0 ? sum / count : 0.0;
        }

        double NegatedMax(CValueIterator& values)
        {
            return -Max(values);
        }

        double NegatedMin(CValueIterator& values)
        {
            return -Min(values);
        }

        double NegatedMean(CValueIterator& values)
        {
            return -Mean(values);
        }

        double Increasing(CValueIterator& values)
        {
            return Chain(values, [](double a, double b) { return a < b; });
        }

        double NonDecreasing(CValueIterator& values)
        {
            return Chain(values, [](double a, double b) { return !(a > b); });
        }

        double Decreasing(CValueIterator& values)
        {
            return Chain(values, [](double a, double b) { return a > b; });
        }

        double NonIncreasing(CValueIterator& values)
        {
            return Chain(values, [](double a, double b) { return !(a < b); });
        }

        double AllEqual(CValueIterator& values)
        {
            return Chain(values, [](double a, double b) { return a == b; });
        }

        MuxFunction GetMuxFunctionFromSkinWord(const char* word)
        {
            struct CNamed
            {
                const char* m_word;
                MuxFunction m_function;
            };
            static const CNamed s_functions[] = {
                {"max", &Max},         {"min", &Min},           {"mean", &Mean},    {"-max", &NegatedMax},
                {"-min", &NegatedMin}, {"-mean", &NegatedMean}, {"<", &Increasing}, {"<=", &NonDecreasing},
                {">", &Decreasing},    {">=", &NonIncreasing},  {"=", &AllEqual},
            };
            if (word != nullptr)
                for (const CNamed& named : s_functions)
                    if (std::strcmp(word, named.m_word) == 0)
                        return named.m_function;
            return &Mean;
        }
    } // namespace MuxFunctions

    struct CMultipleCaptureParamLink::CItemToValue
    {
        static const Core::TIConstValue<double>& Convert(const CItem& item) { return *item.m_source; }
    };

    CMultipleCaptureParamLink::CMultipleCaptureParamLink()
        : m_curve(&Math::SharedIdentity(), 0), m_mux(&MuxFunctions::Max)
    {
        const Math::IFunction* direct = nullptr;
        const Math::IFunction* inverse = nullptr;
        GetResponseFunctions(eResponseCurveLinear, direct, inverse);
        m_curve.Set(direct, 0);
    }

    CMultipleCaptureParamLink::~CMultipleCaptureParamLink() = default;

    double CMultipleCaptureParamLink::ValueOf(const IConstCaptureParam& capture) const
    {
        const double value = capture.GetValue();
        if (!m_normalized)
            return value;
        const IConstParamInfo& info = capture.GetInfo();
        return Math::NormalizeToRange(value, info.GetMin(), info.GetMax());
    }

    bool CMultipleCaptureParamLink::PassesTrigger(double value) const
    {
        if (m_useTriggerMin && !(value >= m_triggerMin))
            return false;
        return !(m_useTriggerMax && value > m_triggerMax);
    }

    double CMultipleCaptureParamLink::ComputeValue() const
    {
        double y;
        if (!m_normalized)
        {
            TListValueIterator<decltype(m_sources), CItemToValue> values(m_sources);
            y = m_mux(values);
        }
        else
        {
            std::vector<CFixedValue> normalized(m_sources.size());
            auto value = normalized.begin();
            for (const CItem& item : m_sources)
                (value++)->m_value = ValueOf(*item.m_source);
            TListValueIterator<std::vector<CFixedValue>, CFixedValueToValue> values(normalized);
            y = m_mux(values);
        }
        y = m_curve->Evaluate(y);
        if (m_normalized)
            y = std::max(std::min(y, 1.0), 0.0);
        if (m_reverse)
            y = 1.0 - y;
        return y;
    }

    void CMultipleCaptureParamLink::Update(IConstCaptureParam* changed)
    {
        if (changed != nullptr && !PassesTrigger(ValueOf(*changed)))
            return;
        if (m_sources.empty() || m_mux == nullptr)
            return;
        const double result = ComputeValue();
        const bool bounded = m_useTriggerMin || m_useTriggerMax;
        for (std::size_t i = 0; i < m_destinations.size(); ++i)
        {
            ICaptureParam* destination = m_destinations[i].m_destination;
            if (changed != nullptr)
            {
                if (IsSame(destination, changed))
                    continue;
            }
            else if (bounded && PassesTrigger(ValueOf(*destination)))
            {
                // Already inside the window: this is the one that triggered.
                continue;
            }
            if (m_normalized)
            {
                const IConstParamInfo& info = destination->GetInfo();
                destination->SetValue(Math::DenormalizeFromRange(result, info.GetMin(), info.GetMax()));
            }
            else
            {
                destination->SetValue(result);
            }
        }
    }

    void CMultipleCaptureParamLink::UpdateIfEnabled()
    {
        if (m_enabled && !m_triggerOnModify)
            Update(nullptr);
    }

    void CMultipleCaptureParamLink::SetReverse(bool reverse)
    {
        if (reverse == m_reverse)
            return;
        m_reverse = reverse;
        UpdateIfEnabled();
        m_reverseChangedEvent.Notify();
    }

    void CMultipleCaptureParamLink::SetMuxFunction(MuxFunction mux)
    {
        m_mux = mux;
        UpdateIfEnabled();
    }

    void CMultipleCaptureParamLink::SetResponseCurve(int curve)
    {
        const Math::IFunction* direct = nullptr;
        const Math::IFunction* inverse = nullptr;
        GetResponseFunctions(curve, direct, inverse);
        m_curve.Set(direct, 0);
        UpdateIfEnabled();
    }

    void CMultipleCaptureParamLink::SetCurveFunction(const Math::IFunction* function, bool owned)
    {
        if (function == nullptr)
            m_curve.Set(&Math::SharedIdentity(), 0);
        else
            m_curve.Set(function, owned ? 1 : 0);
        UpdateIfEnabled();
    }

    void CMultipleCaptureParamLink::SetNormalized(bool normalized)
    {
        if (normalized == m_normalized)
            return;
        m_normalized = normalized;
        UpdateIfEnabled();
    }
} // namespace Pellam::DataModel::Objects
