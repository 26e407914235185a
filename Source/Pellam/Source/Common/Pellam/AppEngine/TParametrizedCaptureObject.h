#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CConstantToCaptureParamAdapter.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TIConstCaptureObjectWrapper.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Math/TIParametrizedFunction.h"

#include <boost/unordered_map.hpp>

#include <memory>
#include <vector>

namespace Pellam::DataModel::Objects
{
    // A read-only model value computed by a compiled formula whose free names are other model values: parameters
    // feed numeric inputs, curves and surfaces function inputs. Every input change re-evaluates through the
    // formula tree itself (the value is the formula's own function object) and fires value-changed once. While
    // any input is captured the formula counts as captured once: one capture event for the first, one release
    // event after the last release. Inputs are bound by name after the whole skin is read; binding a name
    // again replaces the earlier binding. Interface thread only.
    template <class F, class Base, class Wrapper> class TParametrizedCaptureObject : public Base, public virtual Wrapper
    {
    public:
        using Formula = Math::TIParametrizedFunction<F>;

        // Takes the formula, which must not be null.
        explicit TParametrizedCaptureObject(Formula* formula) : Base(formula->GetFunction(), false), m_formula(formula)
        {}
        TParametrizedCaptureObject(const TParametrizedCaptureObject&) = delete;
        TParametrizedCaptureObject& operator=(const TParametrizedCaptureObject&) = delete;
        ~TParametrizedCaptureObject() override
        {
            Disconnect();
            m_formula.reset();
        }

        bool ConnectScalarInput(const char* name, IConstCaptureParam& source)
        {
            return ConnectInput(m_scalarInputs, name, source);
        }
        bool ConnectFunctionInput(const char* name, IConstCaptureCurve& source)
        {
            return ConnectInput(m_functionInputs, name, source);
        }
        bool ConnectBinaryFunctionInput(const char* name, IConstCaptureSurface& source)
        {
            return ConnectInput(m_binaryFunctionInputs, name, source);
        }

        // Drops every binding; a capture held by an input ends silently.
        void Disconnect() override
        {
            m_captureCount = 0;
            m_scalarInputs.clear();
            m_functionInputs.clear();
            m_binaryFunctionInputs.clear();
        }

        const Formula& GetFormula() const { return *m_formula; }
        int GetInputCaptureCount() const { return m_captureCount; }

    private:
        // One bound input: listens to its source until destroyed.
        template <class Source> class THandler
        {
        public:
            THandler(TParametrizedCaptureObject* owner, const char* name, Source& source)
                : m_owner(owner), m_name(name), m_source(&source), m_onCapture(this, &THandler::OnCapture),
                  m_onRelease(this, &THandler::OnRelease), m_onChange(this, &THandler::OnChange)
            {
                m_source->GetCaptureEvent().AddListener(m_onCapture);
                m_source->GetReleaseEvent().AddListener(m_onRelease);
                m_source->GetValueChangedEvent().AddListener(m_onChange);
            }
            THandler(const THandler&) = delete;
            THandler& operator=(const THandler&) = delete;
            ~THandler()
            {
                m_source->GetCaptureEvent().RemoveListener(m_onCapture);
                m_source->GetReleaseEvent().RemoveListener(m_onRelease);
                m_source->GetValueChangedEvent().RemoveListener(m_onChange);
            }

            void OnCapture() { m_owner->OnInputCaptured(); }
            void OnRelease() { m_owner->OnInputReleased(); }
            void OnChange() { m_owner->PushValue(m_name.GetCString(), *m_source); }
            Source& GetSource() const { return *m_source; }

        private:
            TParametrizedCaptureObject* m_owner;
            Core::CCharString m_name;
            Source* m_source;
            Core::TCommand<THandler> m_onCapture;
            Core::TCommand<THandler> m_onRelease;
            Core::TCommand<THandler> m_onChange;
        };

        template <class Source>
        using TInputMap = boost::unordered_map<Core::CCharString, std::unique_ptr<THandler<Source>>,
                                               CoreUtilities::CCharStringHash, CoreUtilities::CCharStringEquals>;

        template <class Source> bool ConnectInput(TInputMap<Source>& map, const char* name, Source& source)
        {
            if (name == nullptr)
                return false;
            const Core::CCharString key(name);
            const int before = m_captureCount;
            auto previous = map.find(key);
            if (previous != map.end())
            {
                // A replaced source in the middle of a gesture no longer holds the formula captured.
                if (previous->second->GetSource().IsCaptured() && m_captureCount > 0)
                    --m_captureCount;
                map.erase(previous);
            }
            auto handler = std::make_unique<THandler<Source>>(this, name, source);
            if (source.IsCaptured())
                ++m_captureCount;
            if (before == 0 && m_captureCount > 0)
                Notify(this->GetCaptureEvent());
            else if (before > 0 && m_captureCount == 0)
                Notify(this->GetReleaseEvent());
            const bool used = PushValue(name, source);
            map[key] = std::move(handler);
            return used;
        }

        bool PushValue(const char* name, IConstCaptureParam& source)
        {
            return NotifyIfUsed(m_formula->SetConstant(name, source.GetValue()));
        }
        bool PushValue(const char* name, IConstCaptureCurve& source)
        {
            return NotifyIfUsed(m_formula->SetFunction(name, source.GetValue()));
        }
        bool PushValue(const char* name, IConstCaptureSurface& source)
        {
            return NotifyIfUsed(m_formula->SetBinaryFunction(name, source.GetValue()));
        }

        bool NotifyIfUsed(bool used)
        {
            if (used)
                Notify(this->GetValueChangedEvent());
            return used;
        }

        void OnInputCaptured()
        {
            if (++m_captureCount == 1)
                Notify(this->GetCaptureEvent());
        }

        void OnInputReleased()
        {
            if (m_captureCount <= 0)
                return;
            if (--m_captureCount == 0)
                Notify(this->GetReleaseEvent());
        }

        static void Notify(Core::IEventProvider& event)
        {
            if (auto* notify = dynamic_cast<Core::INotify*>(&event))
                notify->Notify();
        }

        std::unique_ptr<Formula> m_formula;
        TInputMap<IConstCaptureParam> m_scalarInputs;
        TInputMap<IConstCaptureCurve> m_functionInputs;
        TInputMap<IConstCaptureSurface> m_binaryFunctionInputs;
        int m_captureCount = 0;
    };

    using CFormulaCurve =
        TParametrizedCaptureObject<Math::IFunction, CCaptureCurve,
                                   TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
    using CFormulaSurface =
        TParametrizedCaptureObject<Math::IBinaryFunction, CCaptureSurface,
                                   TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, IConstSurfaceInfo>>;
    using CFormulaConstant = TParametrizedCaptureObject<Math::IConstant, CConstantToCaptureParamAdapter,
                                                        TIConstCaptureObjectWrapper<double, IConstParamInfo>>;

    // The names of one input list of a compiled formula, in the formula's order.
    template <class I>
    std::vector<Core::CCharString>
    ListFormulaInputs(const Math::TIParametrizedFunction<I>& formula,
                      Containers::IConstValueIterator<const char*>* (Math::TIParametrizedFunction<I>::*create)() const)
    {
        std::vector<Core::CCharString> names;
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> iterator((formula.*create)());
        if (iterator == nullptr)
            return names;
        for (iterator->MoveToFirst(); !iterator->IsAtEnd(); iterator->MoveToNext())
            if (const char* name = iterator->GetValue())
                names.emplace_back(name);
        return names;
    }
} // namespace Pellam::DataModel::Objects
