// What every parameter widget of a skin shares: the bindings to the parameter it shows or changes, the control's
// attributes, the reset key, and its pushed flag as a model object.

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/AppEngine/SkinValueWrappers.h"
#include "Pellam/AppEngine/TConnectCommand.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamTextViewer.h"
#include "Pellam/DataModel/CParamViewer.h"
#include "Pellam/DataModel/GUIWidgets/CPushableWidgetState.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinUI.h"

#include <string>

namespace Pellam::AppEngine
{
    // Named apart: the area may be built as one translation unit with its neighbours.
    namespace ParamControlReaders
    {
        using Attributes = Containers::IConstNamedAttributes;

        // Used when the skin gives no fine_ratio for the control.
        constexpr int kDefaultFineRatio = 10;
        constexpr int kBooleanType = 0;
        // These two codes are what ReadResetModifierKey returns; BeginParamTextControl hands the
        // result straight to SetResetModifierKey, so they must stay the key numbers that method
        // takes.
        constexpr int kOptionKey = 0;
        constexpr int kControlKey = 3;

        // Builds the attribute name for one of several parameters on the same element: prefix "x_"
        // with "fine_ratio" gives "x_fine_ratio", while an empty or null prefix leaves
        // "fine_ratio".
        std::string Prefixed(const char* prefix, const char* name)
        {
            // A std::string must not be built from a null pointer, so a null prefix or name counts
            // as empty text here.
            return std::string(prefix != nullptr ? prefix : "") + (name != nullptr ? name : "");
        }

        // Queues the binding of the object named by the attribute to the target, and the target's disconnection
        // for when the skin disconnects.
        template <class Target, class I, class Argument>
        void QueueBinding(CSkinUIElementsHandler& handler, const std::string& name, Target& target,
                          void (Target::*connect)(Argument), const Attributes& attributes)
        {
            // The name is only that of the attribute. Its value is the id the link command gets,
            // along with the dictionary of objects to find it in; an absent attribute passes on
            // whatever GetValue returned for it.
            CSkinModelFactory& factory = handler.GetModelFactory();
            factory.AddLinkCommand(new TConnectCommandBase<Target, I, Argument>(
                factory.GetObjectsDictionary(), &target, connect, attributes.GetValue(name.c_str())));
            // Without a skin UI the binding is still queued, but no disconnection is. Both
            // commands are given the target's address, so the target has to live until they have
            // run or been dropped. The cast selects the IDisconnect base, so a Target type must
            // derive from it.
            if (ISkinUI* skinUI = handler.GetSkinUI())
                skinUI->AddDisconnectCommand(new Core::TCommand<Core::IDisconnect>(
                    &static_cast<Core::IDisconnect&>(target), &Core::IDisconnect::Disconnect));
        }

        // Gives TConstSettingParam a plain function taking the state by reference, which is the
        // form of getter ExposePushedState passes to it.
        bool IsPushed(DataModel::GUIWidgets::CPushableWidgetState& state)
        {
            return state.IsPushed();
        }
    } // namespace ParamControlReaders

    // Binds a control to a parameter it may change, hence ICaptureParam; the two viewer versions
    // below ask for the const interface. Argument is deduced from the signature of Connect, so
    // only the target and interface types are spelled out.
    void CSkinUIElementsHandler::ConnectParamControlAttribute(const char* name,
                                                              DataModel::Controls::CParamControl& control,
                                                              const Attributes& attributes, const char* prefix)
    {
        using namespace ParamControlReaders;
        QueueBinding<DataModel::Controls::CParamControl, DataModel::ICaptureParam>(
            *this, Prefixed(prefix, name), control, &DataModel::Controls::CParamControl::Connect, attributes);
    }

    void CSkinUIElementsHandler::ConnectParamTextViewerAttribute(const char* name,
                                                                 DataModel::Controls::CParamTextViewer& viewer,
                                                                 const Attributes& attributes, const char* prefix)
    {
        using namespace ParamControlReaders;
        // IConstCaptureParam is enough here, as the viewer only shows the value. The same
        // attribute can therefore feed both a control and a viewer, as BeginParamTextControl does
        // with param_id.
        QueueBinding<DataModel::Controls::CParamTextViewer, DataModel::IConstCaptureParam>(
            *this, Prefixed(prefix, name), viewer, &DataModel::Controls::CParamTextViewer::Connect, attributes);
    }

    void CSkinUIElementsHandler::ConnectParamViewerAttribute(const char* name,
                                                             DataModel::Controls::CParamViewer& viewer,
                                                             const Attributes& attributes, const char* prefix)
    {
        using namespace ParamControlReaders;
        QueueBinding<DataModel::Controls::CParamViewer, DataModel::IConstCaptureParam>(
            *this, Prefixed(prefix, name), viewer, &DataModel::Controls::CParamViewer::Connect, attributes);
    }

    // Reads what the control shares with the viewers, then its fine ratio, then exposes its value
    // and registers its capture. A failing step does not stop the later ones; it only makes the
    // result false.
    bool CSkinUIElementsHandler::ReadParamControlAttributes(DataModel::Controls::CParamControl& control,
                                                            const Attributes& attributes, const char* prefix)
    {
        using namespace ParamControlReaders;
        bool ok = ReadParamViewerConfigAttributes(control, attributes, prefix);
        // The control keeps a ratio below 1 at 1.
        control.SetFineFactor(
            Containers::GetIntAttribute(attributes, Prefixed(prefix, "fine_ratio").c_str(), kDefaultFineRatio));
        // The call stands to the left of && on purpose: with ok first, a failed configuration
        // would skip exposing the value.
        ok = ExposeControlValue(control, attributes, prefix) && ok;
        // The skin data follows every gesture on the control.
        if (m_SkinUI != nullptr)
            m_SkinUI->AddCapture(&control.GetCapture());
        return ok;
    }

    // Whatever does not compare equal to "ctrl" selects the option key, so a misspelt value is not
    // reported.
    int CSkinUIElementsHandler::ReadResetModifierKey(const Attributes& attributes)
    {
        using namespace ParamControlReaders;
        return Containers::AttributeEquals(attributes, "reset_modifier_key", "ctrl") ? kControlKey : kOptionKey;
    }

    // Publishes the pushed flag in the skin model as a read-only parameter named after the
    // widget's id. Having nothing to publish counts as success; false can only come from
    // AddConstParam.
    bool CSkinUIElementsHandler::ExposePushedState(DataModel::GUIWidgets::CPushableWidgetState& state,
                                                   const Attributes& attributes)
    {
        using namespace ParamControlReaders;
        ISkinModelExposure* filter = m_ModelFactory.GetRequiredFilter();
        const char* id = attributes.GetValue("id");
        // The null test on id must come before id[0] is read. The test on filter likewise guards
        // its use below.
        if (id == nullptr || id[0] == '\0' || filter == nullptr || m_SkinUI == nullptr)
            return true;
        // An element with id "play" is published as "play.pushed", and that full name is what the
        // filter is asked about.
        const std::string pushedId = std::string(id) + ".pushed";
        if (!filter->IsExposed(pushedId.c_str()))
            return true;
        // Created only after all the early returns, so none of them leaves a wrapper behind. It
        // holds no copy of the flag: it is given the state's address, the getter and the change
        // event, so the state must outlive its use.
        auto* wrapper = new TConstSettingParam<DataModel::GUIWidgets::CPushableWidgetState, bool>(
            &state, &IsPushed, &state.GetPushedChangedEvent());
        DataModel::Objects::CParamInfo& info = wrapper->GetWritableInfo();
        info.SetName("Pushed");
        info.SetMin(0.0);
        info.SetMax(1.0);
        // The default is the flag as it stands at this moment, 1 for a widget already pushed, and
        // it does not follow later changes.
        info.SetDefault(state.IsPushed() ? 1.0 : 0.0);
        info.SetType(kBooleanType);
        // Two labels for the two values of the 0 to 1 range; widening the range would need more
        // labels.
        info.SetValueToText(new DataModel::Objects::CEnumToText("up;down", 0), true);
        return m_SkinUI->GetSkinModel().AddConstParam(pushedId.c_str(),
                                                      static_cast<DataModel::IConstCaptureParam*>(wrapper), filter, 1);
    }
} // namespace Pellam::AppEngine
