/*
 * Creates parameters, curves, surfaces, strings and properties from element attributes and
 * registers them in m_model under their id. A handler validates the id, asks IsRequired whether
 * the object is needed, creates it and adds it to the model. Ids of other objects it depends on
 * are wrapped in connect commands and given to AddLinkCommand instead of being looked up on the
 * spot. Leaving out an object that is not needed counts as success, so true does not prove that
 * the object exists. Order matters in two places: initial values come from info that must be
 * filled first, and sub-parameters take their defaults from settings already applied to the
 * object.
 */
#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/IAppScriptEngine.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/SkinModelRuntimeObjects.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/AppEngine/TConstCaptureObjectSelector.h"
#include "Pellam/AppEngine/TParametrizedCaptureObject.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/DataModel/CCaptureCurve.h"
#include "Pellam/DataModel/CCaptureCurveValueParam.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureParamAnimation.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CCaptureSurface.h"
#include "Pellam/DataModel/CCaptureSurfaceFromCurveOverTime.h"
#include "Pellam/DataModel/CCaptureSurfaceValueParam.h"
#include "Pellam/DataModel/CCurveFromParamOverTime.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CFormulaParser.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"

#include <cstring>
#include <string>

namespace Pellam::AppEngine
{
    namespace SkinModelObjectElements
    {
        namespace DM = Pellam::DataModel;
        namespace DMO = Pellam::DataModel::Objects;

        // Treats a missing attribute and an empty one alike, so handlers can reject both with one
        // test. Text made of blanks counts as not empty.
        bool IsEmpty(const char* text)
        {
            return text == nullptr || text[0] == '\0';
        }

        // Cuts at semicolons and keeps empty pieces: "a;;b" gives "a", "" and "b", and "a;" gives
        // "a" and "". Null gives no entries, whereas an empty text gives one empty entry, so
        // callers that want no entries for empty text must test for it first.
        std::vector<std::string> SplitIds(const char* text)
        {
            std::vector<std::string> ids;
            if (text == nullptr)
                return ids;
            const char* start = text;
            // The loop has no end condition because the terminator has to be handled as a
            // separator too; otherwise the last id would be lost. For "a;b" the first piece ends
            // at index 1, start moves to 2, and the terminator at index 3 closes "b".
            for (const char* p = text;; ++p)
                if (*p == ';' || *p == '\0')
                {
                    ids.emplace_back(start, static_cast<std::size_t>(p - start));
                    if (*p == '\0')
                        break;
                    start = p + 1;
                }
            return ids;
        }
    } // namespace SkinModelObjectElements

    namespace Elements = SkinModelObjectElements;

    // Creates a plain parameter that starts at its default value and can run a script when the
    // value changes. If reading the info fails, the parameter is still registered and its
    // persistent and exposed settings are still read; only the script part is skipped and false is
    // returned.
    bool CSkinModelFactory::OnParam(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create parameter, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* param = new DMO::CCaptureParam();
        const bool infoOk = BuildParamInfo(param->GetWritableInfo(), attributes, "");
        // Must follow BuildParamInfo, which fills in the info that the default is taken from.
        param->SetValue(param->GetInfo().GetDefault());
        if (!m_model->AddParam(id, param, m_requiredFilter, 1))
            return false;
        ReadPersistentAndExposed(id, attributes);
        if (!infoOk)
            return false;
        const char* script = attributes.GetValue("on_value_changed_script");
        // Nested factories do not attach scripts; the parameter itself is complete at this point,
        // so this is a success.
        if (script == nullptr || m_nested)
            return true;
        IAppScriptEngine* engine = GetScriptEngine();
        // Without a script engine the parameter simply works without its script, and the element
        // still succeeds.
        if (engine == nullptr)
            return true;
        Core::ICommand* command =
            engine->CreateScriptCommand(script, id, m_parser != nullptr ? m_parser->GetCurrentFile() : "",
                                        m_parser != nullptr ? m_parser->GetCurrentLine() - 1 : 0);
        if (command != nullptr)
        {
            // The engine returns a raw pointer, so the command is given to the model through
            // TDestroyAdapter. The connector that ties it to the value-changed event is registered
            // separately, as a disconnectable.
            m_model->AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::ICommand>(command));
            m_model->AddDisconnectable(new CEventConnector(&param->GetValueChangedEvent(), command), 1);
        }
        return true;
    }

    // Adds one connect command for each name the formula refers to. The iterator that lists a name
    // decides what it must resolve to: constants become parameters, functions become curves and
    // binary functions become surfaces. Object must offer the three matching Connect methods,
    // which receive the id as well, so it can tell its inputs apart.
    template <class Object, class I>
    void CSkinModelFactory::QueueFormulaInputs(Object& object, Math::TIParametrizedFunction<I>& formula)
    {
        using Formula = Math::TIParametrizedFunction<I>;
        for (const Core::CCharString& name :
             DataModel::Objects::ListFormulaInputs<I>(formula, &Formula::CreateConstantsIterator))
            AddLinkCommand(new TConnectByRefWithIdCommand<Object, DataModel::IConstCaptureParam>(
                m_objects, &object, &Object::ConnectScalarInput, name.GetCString()));
        for (const Core::CCharString& name :
             DataModel::Objects::ListFormulaInputs<I>(formula, &Formula::CreateFunctionsIterator))
            AddLinkCommand(new TConnectByRefWithIdCommand<Object, DataModel::IConstCaptureCurve>(
                m_objects, &object, &Object::ConnectFunctionInput, name.GetCString()));
        for (const Core::CCharString& name :
             DataModel::Objects::ListFormulaInputs<I>(formula, &Formula::CreateBinaryFunctionsIterator))
            AddLinkCommand(new TConnectByRefWithIdCommand<Object, DataModel::IConstCaptureSurface>(
                m_objects, &object, &Object::ConnectBinaryFunctionInput, name.GetCString()));
    }

    // Creates a read-only parameter computed from a formula. Its inputs are connected only if the
    // model accepted the object.
    bool CSkinModelFactory::OnFormulaParam(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create param, id field is empty.");
            return false;
        }
        const char* text = attributes.GetValue("formula");
        // Parsed before IsRequired is asked, so an invalid formula is logged and fails the element
        // even when its id is not needed. The unique_ptr frees the parsed formula on the early
        // returns.
        std::unique_ptr<Math::TIParametrizedFunction<Math::IConstant>> formula(
            text != nullptr ? Math::CFormulaParser().ParseParametrizedConstant(text) : nullptr);
        // Two failures are caught here: no parse result at all, and a result that holds no
        // function.
        if (formula == nullptr || formula->GetFunction() == nullptr)
        {
            LogMessage(0, "Cannot create param, invalid formula.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        // release() hands the formula to the new object and leaves the local pointer null, so
        // later code has to reach it through GetFormula().
        auto* object = new DMO::CFormulaConstant(formula.release());
        bool ok = BuildParamInfo(object->GetWritableInfo(), attributes, "");
        const bool added =
            m_model->AddConstParam(id, static_cast<ISkinModel::ConstParamWrapper*>(object), m_requiredFilter, 1);
        // added is combined with the earlier info result, so a parameter whose info was faulty
        // stays registered and gets its inputs, yet the handler returns false.
        ok = added && ok;
        if (added)
        {
            ReadPersistentAndExposed(id, attributes);
            // GetFormula() returns a const reference while QueueFormulaInputs takes a mutable one,
            // hence the cast.
            auto& parametrized = const_cast<Math::TIParametrizedFunction<Math::IConstant>&>(object->GetFormula());
            QueueFormulaInputs(*object, parametrized);
        }
        return ok;
    }

    // Creates an object that serves both as a parameter under its own id and as a link driving the
    // parameter named by param_id. Both ids are checked before IsRequired, so a missing target is
    // an error even for an animator nobody needs.
    bool CSkinModelFactory::OnParamAnimator(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        const char* target = attributes.GetValue("param_id");
        if (Elements::IsEmpty(id) || Elements::IsEmpty(target))
        {
            LogMessage(0, "Cannot create parameter animator, id or param_id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* animation = new DMO::CCaptureParamAnimation(m_model->GetTimerProvider(), nullptr);
        ReadObjectInfoAttributes(animation->GetWritableInfo(), attributes, nullptr);
        if (!m_model->AddParam(id, static_cast<ISkinModel::ParamWrapper*>(animation), m_requiredFilter, 1))
            return false;
        ReadPersistentAndExposed(id, attributes);
        // The same object was already given to the model by AddParam with 1 as last argument, so
        // here it gets 0; links that are registered just once get 1.
        m_model->AddLink(animation, 0);
        AddLinkCommand(new TConnectCommand<DMO::CCaptureParamAnimation, DataModel::ICaptureParam>(
            m_objects, animation, &DMO::CCaptureParamAnimation::Connect, target));
        bool ok = ExposeRefreshTime(*animation, attributes, nullptr);
        ok = ExposeEnabled(*animation, attributes, nullptr) && ok;
        // -1 means the attribute is absent, and the animation then keeps its own duration.
        const int duration = Containers::GetIntAttribute(attributes, "duration_ms", -1);
        if (duration != -1)
            animation->SetDuration(duration);
        return ok;
    }

    // Creates a writable curve. General info comes from unprefixed attributes and the two axes
    // from the same set with "x_" and "y_" prefixes, which lets one element describe three info
    // objects. The reads are independent: a failure in one does not stop the next.
    bool CSkinModelFactory::OnCurve(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create curve, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* curve = new DMO::CCaptureCurve();
        DMO::CCurveInfo& info = curve->GetWritableInfo();
        bool ok = ReadObjectInfoAttributes(info, attributes, nullptr);
        ok = BuildParamInfo(info.GetWritableXInfo(), attributes, "x_") && ok;
        ok = BuildParamInfo(info.GetWritableYInfo(), attributes, "y_") && ok;
        // The curve starts flat at the Y default: with a default of 0.5 it yields 0.5 for every x.
        // The Y info must be read before this line, or the attribute's default would not be used.
        curve->SetValue(Math::CConstantFunction(info.GetYInfo().GetDefault()));
        ok = m_model->AddCurve(id, static_cast<DataModel::ICaptureCurve*>(curve), m_requiredFilter, 1) && ok;
        ReadPersistentAndExposed(id, attributes);
        return ok;
    }

    // Surface counterpart of OnCurve, with a third axis read through the "z_" prefix.
    bool CSkinModelFactory::OnSurface(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create surface, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* surface = new DMO::CCaptureSurface();
        DMO::CSurfaceInfo& info = surface->GetWritableInfo();
        bool ok = ReadObjectInfoAttributes(info, attributes, nullptr);
        ok = BuildParamInfo(info.GetXInfo(), attributes, "x_") && ok;
        ok = BuildParamInfo(info.GetYInfo(), attributes, "y_") && ok;
        ok = BuildParamInfo(info.GetZInfo(), attributes, "z_") && ok;
        // Z is the value axis, so its default fills the whole surface: a Z default of 2 gives 2 at
        // every x and y. It has to come after the Z info has been read.
        surface->SetValue(Math::CConstantBinaryFunction(info.GetZInfo().GetDefault()));
        ok = m_model->AddSurface(id, static_cast<DataModel::ICaptureSurface*>(surface), m_requiredFilter, 1) && ok;
        ReadPersistentAndExposed(id, attributes);
        return ok;
    }

    // Creates a read-only curve from a formula in one variable, "x" if none is given. Other names
    // in the formula are treated as inputs and connected through QueueFormulaInputs. As in
    // OnFormulaParam, the formula is checked before IsRequired.
    bool CSkinModelFactory::OnFormulaCurve(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create curve, id field is empty.");
            return false;
        }
        const char* text = attributes.GetValue("formula");
        const char* variable = attributes.GetValue("variable");
        std::unique_ptr<Math::TIParametrizedFunction<Math::IFunction>> formula(
            text != nullptr
                ? Math::CFormulaParser().ParseParametrizedFunction(text, variable != nullptr ? variable : "x")
                : nullptr);
        if (formula == nullptr || formula->GetFunction() == nullptr)
        {
            LogMessage(0, "Cannot create curve, invalid formula.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* curve = new DMO::CFormulaCurve(formula.release());
        DMO::CCurveInfo& info = curve->GetWritableInfo();
        bool ok = BuildParamInfo(info.GetWritableXInfo(), attributes, "x_");
        ok = BuildParamInfo(info.GetWritableYInfo(), attributes, "y_") && ok;
        const bool added =
            m_model->AddConstCurve(id, static_cast<ISkinModel::ConstCurveWrapper*>(curve), m_requiredFilter, 1);
        // Connect commands hold a pointer to the curve, so they are added only once the model has
        // accepted it. The info result plays no part here and affects only the return value.
        if (added)
        {
            ReadPersistentAndExposed(id, attributes);
            QueueFormulaInputs(*curve, const_cast<Math::TIParametrizedFunction<Math::IFunction>&>(curve->GetFormula()));
        }
        return added && ok;
    }

    // Same course as OnFormulaCurve for a function of two variables. The names default
    // independently: with x_variable="u" and no y_variable, the formula is parsed in u and y.
    bool CSkinModelFactory::OnFormulaSurface(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create surface, id field is empty.");
            return false;
        }
        const char* text = attributes.GetValue("formula");
        const char* x = attributes.GetValue("x_variable");
        const char* y = attributes.GetValue("y_variable");
        std::unique_ptr<Math::TIParametrizedFunction<Math::IBinaryFunction>> formula(
            text != nullptr ? Math::CFormulaParser().ParseParametrizedBinaryFunction(text, x != nullptr ? x : "x",
                                                                                     y != nullptr ? y : "y")
                            : nullptr);
        if (formula == nullptr || formula->GetFunction() == nullptr)
        {
            LogMessage(0, "Cannot create surface, invalid formula.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* surface = new DMO::CFormulaSurface(formula.release());
        DMO::CSurfaceInfo& info = surface->GetWritableInfo();
        bool ok = BuildParamInfo(info.GetXInfo(), attributes, "x_");
        ok = BuildParamInfo(info.GetYInfo(), attributes, "y_") && ok;
        ok = BuildParamInfo(info.GetZInfo(), attributes, "z_") && ok;
        const bool added =
            m_model->AddConstSurface(id, static_cast<ISkinModel::ConstSurfaceWrapper*>(surface), m_requiredFilter, 1);
        if (added)
        {
            ReadPersistentAndExposed(id, attributes);
            QueueFormulaInputs(*surface,
                               const_cast<Math::TIParametrizedFunction<Math::IBinaryFunction>&>(surface->GetFormula()));
        }
        return added && ok;
    }

    // Offers the paused state of an over-time object as a parameter: id "scope" gives
    // "scope.paused". The wrapper reads and writes the object through a pointer, so the object has
    // to stay alive as long as the wrapper is in use. Callers must apply the "paused" attribute
    // first, because the default is read from the object.
    template <class Object>
    bool CSkinModelFactory::ExposePaused(Object& object, const Attributes& attributes, const char* id)
    {
        const std::string pausedId = std::string(id) + ".paused";
        if (!IsRequired(pausedId.c_str()))
            return true;
        auto* wrapper = new TSettingParam<Object, bool>(
            &object, [](Object& o) { return o.IsPaused(); }, [](Object& o, bool v) { o.SetPaused(v); });
        DataModel::Objects::CParamInfo& info = wrapper->GetWritableInfo();
        // The generated id serves as the initial name and is set before the attributes are read;
        // the range, texts, default and type follow the read, so the attributes cannot change
        // them.
        info.SetName(pausedId.c_str());
        bool ok = ReadObjectInfoAttributesWithDot(info, attributes, "paused");
        info.SetMin(0.0);
        info.SetMax(1.0);
        // The texts follow the flag's values: 0 shows as "running" and 1 as "paused".
        info.SetValueToText(new DataModel::Objects::CEnumToText("running;paused", 0), true);
        info.SetDefault(object.IsPaused() ? 1.0 : 0.0);
        info.SetType(0);
        // AddParam stands first, so the parameter is registered even if reading its info failed;
        // ok then only turns the result to false.
        return m_model->AddParam(pausedId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), m_requiredFilter,
                                 1) &&
               ok;
    }

    // Creates a read-only curve fed by the parameter named in param_id, using the model's timer
    // provider. Its duration, refresh time, texts and paused state are set before the curve enters
    // the model.
    bool CSkinModelFactory::OnCurveFromParamOverTime(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create curve, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* curve = new DMO::CCurveFromParamOverTime(nullptr, m_model->GetTimerProvider());
        // A duration that is not given becomes 5000 ms, unlike OnParamAnimator, where the object
        // keeps its own.
        curve->SetDuration(Containers::GetIntAttribute(attributes, "duration_ms", 5000));
        const bool refreshOk = ExposeRefreshTime(*curve, attributes, nullptr);
        if (const char* comment = attributes.GetValue("comment"))
            curve->GetWritableInfo().SetDescription(comment);
        if (const char* name = attributes.GetValue("name"))
            curve->GetWritableInfo().SetName(name);
        // Has to come before ExposePaused, which takes the default of the ".paused" parameter from
        // this state.
        curve->SetPaused(Containers::IsAttributeTrue(attributes, "paused"));
        if (!m_model->AddConstCurve(id, static_cast<ISkinModel::ConstCurveWrapper*>(curve), m_requiredFilter, 1))
            return false;
        ReadPersistentAndExposed(id, attributes);
        // Connect takes its source by const reference, so the base command is used with the
        // argument type spelled out, instead of TConnectCommand.
        AddLinkCommand(new TConnectCommandBase<DMO::CCurveFromParamOverTime, DataModel::IConstCaptureParam,
                                               const DataModel::IConstCaptureParam&>(
            m_objects, curve, &DMO::CCurveFromParamOverTime::Connect, attributes.GetValue("param_id")));
        // A failed refresh time is reported this late so that the curve is still registered and
        // connected; only the ".paused" parameter is left out.
        if (!refreshOk)
            return false;
        return ExposePaused(*curve, attributes, id);
    }

    // Follows OnCurveFromParamOverTime one dimension up: the source is a curve, named by curve_id,
    // and the result is a read-only surface. The same order applies, with the paused state set
    // before ExposePaused reads it.
    bool CSkinModelFactory::OnSurfaceFromCurveOverTime(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
            return false;
        if (!IsRequired(id))
            return true;
        auto* surface = new DMO::CCaptureSurfaceFromCurveOverTime(nullptr, m_model->GetTimerProvider());
        surface->SetDuration(Containers::GetIntAttribute(attributes, "duration_ms", 5000));
        const bool refreshOk = ExposeRefreshTime(*surface, attributes, nullptr);
        if (const char* comment = attributes.GetValue("comment"))
            surface->GetWritableInfo().SetDescription(comment);
        if (const char* name = attributes.GetValue("name"))
            surface->GetWritableInfo().SetName(name);
        surface->SetPaused(Containers::IsAttributeTrue(attributes, "paused"));
        if (!m_model->AddConstSurface(id, static_cast<ISkinModel::ConstSurfaceWrapper*>(surface), m_requiredFilter, 1))
            return false;
        ReadPersistentAndExposed(id, attributes);
        AddLinkCommand(new TConnectCommandBase<DMO::CCaptureSurfaceFromCurveOverTime, DataModel::IConstCaptureCurve,
                                               const DataModel::IConstCaptureCurve&>(
            m_objects, surface, &DMO::CCaptureSurfaceFromCurveOverTime::Connect, attributes.GetValue("curve_id")));
        if (!refreshOk)
            return false;
        return ExposePaused(*surface, attributes, id);
    }

    // Creates a read-only parameter from a curve and a parameter that supplies X. Both references
    // are mandatory, but they are checked after the object has been added, so an incomplete
    // element leaves a registered parameter behind and returns false.
    bool CSkinModelFactory::OnCurveValueParam(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create curve, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* value = new DMO::CCaptureCurveValueParam(nullptr, nullptr);
        if (!m_model->AddConstParam(id, static_cast<ISkinModel::ConstParamWrapper*>(value), m_requiredFilter, 1))
            return false;
        const char* curveId = attributes.GetValue("curve_id");
        const char* xId = attributes.GetValue("x_param_id");
        if (curveId != nullptr)
            AddLinkCommand(new TConnectCommand<DMO::CCaptureCurveValueParam, DataModel::IConstCaptureCurve>(
                m_objects, value, &DMO::CCaptureCurveValueParam::SetCurve, curveId));
        // X is connected only when the curve is named too. With curve_id alone, one command is
        // added and the check below still fails the element; with x_param_id alone, none is added.
        if (curveId != nullptr && xId != nullptr)
            AddLinkCommand(new TConnectCommand<DMO::CCaptureCurveValueParam, DataModel::IConstCaptureParam>(
                m_objects, value, &DMO::CCaptureCurveValueParam::SetXParam, xId));
        if (curveId == nullptr || xId == nullptr)
        {
            LogMessage(0, "Cannot create curve, an id field is missing.");
            return false;
        }
        return true;
    }

    // Works like OnCurveValueParam with a surface and two coordinate parameters, and again
    // registers the object before checking the references.
    bool CSkinModelFactory::OnSurfaceValueParam(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create surface, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* value = new DMO::CCaptureSurfaceValueParam(nullptr, nullptr, nullptr);
        if (!m_model->AddConstParam(id, static_cast<ISkinModel::ConstParamWrapper*>(value), m_requiredFilter, 1))
            return false;
        const char* surfaceId = attributes.GetValue("surface_id");
        const char* xId = attributes.GetValue("x_param_id");
        const char* yId = attributes.GetValue("y_param_id");
        if (surfaceId != nullptr)
            AddLinkCommand(new TConnectCommand<DMO::CCaptureSurfaceValueParam, DataModel::IConstCaptureSurface>(
                m_objects, value, &DMO::CCaptureSurfaceValueParam::SetSurface, surfaceId));
        if (surfaceId != nullptr && xId != nullptr)
            AddLinkCommand(new TConnectCommand<DMO::CCaptureSurfaceValueParam, DataModel::IConstCaptureParam>(
                m_objects, value, &DMO::CCaptureSurfaceValueParam::SetXParam, xId));
        // The conditions build on one another, so connections are added in the order surface, X, Y
        // and stop at the first missing id. With surface_id and y_param_id but no x_param_id, only
        // the surface is connected.
        if (surfaceId != nullptr && xId != nullptr && yId != nullptr)
            AddLinkCommand(new TConnectCommand<DMO::CCaptureSurfaceValueParam, DataModel::IConstCaptureParam>(
                m_objects, value, &DMO::CCaptureSurfaceValueParam::SetYParam, yId));
        if (surfaceId == nullptr || xId == nullptr || yId == nullptr)
        {
            LogMessage(0, "Cannot create surface, an id field is missing.");
            return false;
        }
        return true;
    }

    // Creates a writable string that starts with the default text from its info, which is why the
    // info is read before SetValue.
    bool CSkinModelFactory::OnString(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create string, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* string = new DMO::CCaptureString();
        const bool ok = ReadStringInfoAttributes(string->GetWritableInfo(), attributes, nullptr);
        string->SetValue(string->GetInfo().GetDefaultValue());
        m_model->AddString(id, static_cast<DataModel::ICaptureString*>(string), m_requiredFilter, 1);
        ReadPersistentAndExposed(id, attributes);
        return ok;
    }

    bool CSkinModelFactory::OnProperty(const Attributes& attributes)
    {
        namespace DMO = Pellam::DataModel::Objects;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create property, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        // Unlike the other data objects here, a custom property is constructed with the model's
        // state context.
        auto* property = new DMO::CCaptureCustomProperty(m_model->GetStateContext());
        const bool ok = ReadObjectInfoAttributes(property->GetWritableInfo(), attributes, nullptr);
        m_model->AddProperty(id, static_cast<DataModel::ICaptureCustomProperty*>(property), m_requiredFilter, 1);
        ReadPersistentAndExposed(id, attributes);
        return ok;
    }

    // Creates a read-only property that selects among the sources listed in object_ids, plus an
    // optional integer parameter for the selected index. The sources are connected even when that
    // parameter is not needed.
    bool CSkinModelFactory::OnConstPropertySelector(const Attributes& attributes)
    {
        using DataModel::CConstPropertySelector;
        const char* id = attributes.GetValue("id");
        if (Elements::IsEmpty(id))
        {
            LogMessage(0, "Cannot create property selector, id field is empty.");
            return false;
        }
        if (!IsRequired(id))
            return true;
        auto* selector = new CConstPropertySelector();
        if (!m_model->AddConstProperty(id, static_cast<DataModel::IConstCaptureCustomProperty*>(selector),
                                       m_requiredFilter, 1))
            return false;
        // The selector is already registered through AddConstProperty with 1 as last argument, so
        // this second registration passes 0, like the AddLink call in OnParamAnimator.
        m_model->AddDisconnectable(selector, 0);
        const char* ids = attributes.GetValue("object_ids");
        if (Elements::IsEmpty(ids))
        {
            LogMessage(0, "Cannot create property selector, custom_prop_ids field is empty.");
            return false;
        }
        int count = 0;
        // Sources are added in the order they are listed. Empty pieces from SplitIds are counted
        // as well, so count always equals the number of connect commands added.
        for (const std::string& source : Elements::SplitIds(ids))
        {
            AddLinkCommand(new TConnectCommand<CConstPropertySelector, DataModel::IConstCaptureCustomProperty>(
                m_objects, selector, &CConstPropertySelector::AddSource, source.c_str()));
            ++count;
        }
        const std::string indexId = std::string(id) + ".selected_index";
        // The selector is complete without the index parameter, so an index id that is not needed
        // ends in success.
        if (!IsRequired(indexId.c_str()))
            return true;
        // The lambdas give the parameter access to the selector: reading it returns the selected
        // index, and writing it calls Select.
        auto* wrapper = new TSettingParam<CConstPropertySelector, int>(
            selector, [](CConstPropertySelector& s) { return s.GetSelectedIndex(); },
            [](CConstPropertySelector& s, int index) { s.Select(index); });
        DataModel::Objects::CParamInfo& info = wrapper->GetWritableInfo();
        info.SetName(indexId.c_str());
        bool ok = ReadObjectInfoAttributesWithDot(info, attributes, "selected_index");
        info.SetType(1);
        info.SetMin(-1.0);
        // The largest index follows from the number of sources: "a;b;c" gives three, so the range
        // runs from -1 to 2 while the default stays 0.
        info.SetMax(static_cast<double>(count - 1));
        info.SetDefault(0.0);
        return m_model->AddParam(indexId.c_str(), static_cast<DataModel::ICaptureParam*>(wrapper), m_requiredFilter,
                                 1) &&
               ok;
    }
} // namespace Pellam::AppEngine
