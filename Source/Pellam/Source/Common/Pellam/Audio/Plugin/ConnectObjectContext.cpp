#include "Pellam/Audio/Plugin/ConnectObjectContext.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/DSP/IAudioInit.h"
#include "Pellam/Audio/DSP/ISampleRate.h"
#include "Pellam/Audio/Plugin/CAudioProcessingState.h"
#include "Pellam/Audio/Plugin/IMetadataConnect.h"
#include "Pellam/Audio/Plugin/IPreferencesConnect.h"
#include "Pellam/DataModel/CNamedObjectsMTProxyFactory.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/IDynamicObject.h"

namespace Pellam::Audio::Plugin
{
    void ConnectObjectInterfaces(Runtime::IDynamicObject& object, const DataModel::IConstObjectInfo* metadataHolder,
                                 const Runtime::INamedObjectsFactory* preferences, const CAudioProcessingState* state)
    {
        const Runtime::IClonableNamedObjectsFactory* metadata =
            metadataHolder != nullptr ? metadataHolder->GetMetadata() : nullptr;
        if (metadata != nullptr)
            if (IMetadataConnect* connect = Runtime::GetInterfaceOf<IMetadataConnect>(object))
                connect->Connect(*metadata);
        if (preferences != nullptr)
            if (IPreferencesConnect* connect = Runtime::GetInterfaceOf<IPreferencesConnect>(object))
                connect->Connect(*preferences);
        if (state == nullptr)
            return;
        if (DSP::ISampleRate* rate = Runtime::GetInterfaceOf<DSP::ISampleRate>(object))
            if (rate->GetSampleRate() != state->sampleRate)
                rate->SetSampleRate(state->sampleRate);
        if (DSP::IAudioInit* init = Runtime::GetInterfaceOf<DSP::IAudioInit>(object))
            init->Init(*state);
    }

    void ConnectObjectContext(Runtime::IDynamicObject& object, const DataModel::IConstObjectInfo* metadataHolder,
                              const AppEngine::ISkinModel* globalModel, const CAudioProcessingState* state)
    {
        if (globalModel == nullptr)
        {
            ConnectObjectInterfaces(object, metadataHolder, nullptr, state);
            return;
        }
        const DataModel::CNamedObjectsMTProxyFactory proxies(&globalModel->GetObjects(),
                                                             globalModel->GetThreadInvoker());
        ConnectObjectInterfaces(object, metadataHolder, &proxies, state);
    }
} // namespace Pellam::Audio::Plugin
