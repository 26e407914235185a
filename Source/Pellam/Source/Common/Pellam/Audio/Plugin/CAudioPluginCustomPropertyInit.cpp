/*
 * Prepares a newly created custom property value by fetching the processing state and global model
 * from the borrowed plug-in context and passing them, with the description last given to Connect,
 * to ConnectObjectContext.
 */
#include "Pellam/Audio/Plugin/CAudioPluginCustomPropertyInit.h"

#include "Pellam/Audio/Plugin/CAudioProcessingState.h"
#include "Pellam/Audio/Plugin/ConnectObjectContext.h"
#include "Pellam/Audio/Plugin/IAudioPluginModel.h"
#include "Pellam/Audio/Plugin/IAudioPluginPropertyContext.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"

namespace Pellam::Audio::Plugin
{
    void CAudioPluginCustomPropertyInit::Execute(DataModel::Objects::IDynamicPropertyValue* value)
    {
        if (value == nullptr)
            return;
        CAudioProcessingState state;
        // Asked for on each call rather than cached, so a value is connected with the state
        // current at that moment.
        m_Context.GetProcessingState(state);
        const IAudioPluginModel* model = m_Context.GetPluginModel();
        ConnectObjectContext(*value, m_Info, model != nullptr ? model->GetGlobalModel() : nullptr, &state);
    }

    DataModel::Objects::ICustomPropertyInit* CAudioCustomPropInitFactory::CreateInit()
    {
        return new CAudioPluginCustomPropertyInit(m_Context);
    }
} // namespace Pellam::Audio::Plugin
