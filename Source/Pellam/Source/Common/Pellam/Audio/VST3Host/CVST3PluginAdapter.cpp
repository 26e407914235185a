#include "Pellam/Audio/VST3Host/CVST3PluginAdapter.h"

#include "Pellam/Audio/VST3Host/CVST3AudioProcessor.h"
#include "Pellam/Audio/VST3Host/CVST3ComponentHandler.h"
#include "Pellam/Audio/VST3Host/CVST3EditorAdapter.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"
#include "Platform/VST3/MemoryStream.h"
#include "Platform/VST3/String128.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Pellam::Audio::VST3Host
{
    namespace V3 = Platform::VST3;

    namespace VST3PluginAdapterDetail
    {
        constexpr const char* kHostName = "Quenmar's VST3 Host";

        template <class T> void SafeRelease(T*& object)
        {
            if (object != nullptr)
                object->release();
            object = nullptr;
        }

        // Loads and enters the bundle: null (bundle released) when it cannot be loaded or its entry refuses.
        System::CFBundleRef EnterBundle(const char* path)
        {
            bool firstLoad = false;
            System::CFBundleRef bundle = System::LoadBundle(path, &firstLoad);
            if (bundle == nullptr)
                return nullptr;
            if (firstLoad)
            {
                auto entry =
                    reinterpret_cast<V3::BundleEntryProc>(System::GetBundleFunction(bundle, V3::kBundleEntryName));
                if (entry != nullptr && !entry(bundle))
                {
                    System::SafeCFRelease(bundle);
                    return nullptr;
                }
            }
            return bundle;
        }

        V3::IPluginFactory* GetFactory(System::CFBundleRef bundle)
        {
            auto get = reinterpret_cast<V3::GetFactoryProc>(System::GetBundleFunction(bundle, V3::kGetFactoryName));
            return get != nullptr ? get() : nullptr;
        }

        // Bundle and factory of path; false (nothing held) on any failure.
        bool OpenFactory(const char* path, System::CFBundleRef& bundle, V3::IPluginFactory*& factory)
        {
            bundle = EnterBundle(path);
            factory = bundle != nullptr ? GetFactory(bundle) : nullptr;
            if (factory != nullptr)
                return true;
            if (bundle != nullptr)
                System::SafeCFRelease(bundle);
            bundle = nullptr;
            return false;
        }

        // A controller of the component: the component itself, the class it names, or a controller class of the
        // factory. Of several controller classes the first that can be made is used; none else is kept.
        V3::IEditController* FindController(V3::IComponent* component, V3::IPluginFactory* factory)
        {
            if (V3::IEditController* controller = V3::QueryInterface<V3::IEditController>(component))
                return controller;
            void* made = nullptr;
            V3::TUID controllerClass = {};
            if (component->getControllerClassId(controllerClass) == V3::kResultOk &&
                factory->createInstance(controllerClass, V3::IEditController::iid, &made) == V3::kResultOk &&
                made != nullptr)
                return static_cast<V3::IEditController*>(made);
            const V3::int32 count = factory->countClasses();
            for (V3::int32 i = 0; i < count; ++i)
            {
                V3::PClassInfo info = {};
                if (factory->getClassInfo(i, &info) != V3::kResultOk ||
                    V3::FixedText(info.category) != V3::kComponentControllerClass)
                    continue;
                made = nullptr;
                if (factory->createInstance(info.cid, V3::IEditController::iid, &made) == V3::kResultOk &&
                    made != nullptr)
                    return static_cast<V3::IEditController*>(made);
            }
            return nullptr;
        }

        void FillRecord(V3::IPluginFactory* factory, const V3::FUID& classID, DSP::CFilterProductInfo& record)
        {
            const V3::int32 count = std::max<V3::int32>(0, factory->countClasses());
            bool found = false;
            if (auto* factory2 = V3::QueryInterface<V3::IPluginFactory2>(factory))
            {
                for (V3::int32 i = 0; i < count && !found; ++i)
                {
                    V3::PClassInfo2 info = {};
                    if (factory2->getClassInfo2(i, &info) != V3::kResultOk || !(classID == info.cid))
                        continue;
                    found = true;
                    record.SetName(V3::FixedText(info.name).c_str());
                    const std::string vendor = V3::FixedText(info.vendor);
                    record.SetManufacturer(vendor.c_str());
                    record.SetCopyright(vendor.c_str());
                    record.SetVersion(V3::FixedText(info.version).c_str());
                    record.SetNumber(CVST3PluginAdapter::GetCategoryNumber(V3::FixedText(info.subCategories).c_str()));
                }
                factory2->release();
            }
            for (V3::int32 i = 0; i < count && !found; ++i)
            {
                V3::PClassInfo info = {};
                if (factory->getClassInfo(i, &info) != V3::kResultOk || !(classID == info.cid))
                    continue;
                found = true;
                record.SetName(V3::FixedText(info.name).c_str());
            }
            V3::PFactoryInfo factoryInfo = {};
            if (record.GetManufacturer()[0] == '\0' && factory->getFactoryInfo(&factoryInfo) == V3::kResultOk)
            {
                const std::string vendor = V3::FixedText(factoryInfo.vendor);
                record.SetManufacturer(vendor.c_str());
                record.SetCopyright(vendor.c_str());
            }
        }

        // The component's and controller's connection points, connected or disconnected both ways.
        void Connect(V3::IComponent* component, V3::IEditController* controller, bool connect)
        {
            auto* controllerPoint = V3::QueryInterface<V3::IConnectionPoint>(controller);
            auto* componentPoint =
                controllerPoint != nullptr ? V3::QueryInterface<V3::IConnectionPoint>(component) : nullptr;
            if (controllerPoint != nullptr && componentPoint != nullptr)
            {
                if (connect)
                {
                    controllerPoint->connect(componentPoint);
                    componentPoint->connect(controllerPoint);
                }
                else
                {
                    controllerPoint->disconnect(componentPoint);
                    componentPoint->disconnect(controllerPoint);
                }
            }
            SafeRelease(controllerPoint);
            SafeRelease(componentPoint);
        }
    } // namespace VST3PluginAdapterDetail

    V3::tresult CVST3HostApplication::getName(V3::String128 name)
    {
        V3::FromUTF8(VST3PluginAdapterDetail::kHostName, name, 128);
        return V3::kResultOk;
    }

    int CVST3PluginAdapter::GetCategoryNumber(const char* subCategories)
    {
        static constexpr struct
        {
            const char* prefix;
            int number;
        } kNumbers[] = {{"Fx|Analyzer", 3},   {"Fx|Dynamics", 4}, {"Fx|Filter", 6},      {"Fx|Distortion", 7},
                        {"Fx|Delay", 8},      {"Fx|Reverb", 9},   {"Fx|Modulation", 10}, {"Instrument", 1},
                        {"Fx|Generator", 12}, {"Fx", 0}};
        const char* text = subCategories != nullptr ? subCategories : "";
        for (const auto& row : kNumbers)
            if (std::strncmp(text, row.prefix, std::strlen(row.prefix)) == 0)
                return row.number;
        return 14;
    }

    CVST3PluginAdapter* CVST3PluginAdapter::Create(const char* path, const V3::FUID& classID)
    {
        namespace Detail = VST3PluginAdapterDetail;
        System::CFBundleRef bundle = nullptr;
        V3::IPluginFactory* factory = nullptr;
        if (path == nullptr || !Detail::OpenFactory(path, bundle, factory))
            return nullptr;
        void* made = nullptr;
        V3::IComponent* component = nullptr;
        if (factory->createInstance(classID.data(), V3::IComponent::iid, &made) == V3::kResultOk)
            component = static_cast<V3::IComponent*>(made);
        V3::IAudioProcessor* processor = V3::QueryInterface<V3::IAudioProcessor>(component);
        if (processor == nullptr)
        {
            Detail::SafeRelease(component);
            Detail::SafeRelease(factory);
            System::SafeCFRelease(bundle);
            return nullptr;
        }

        DSP::CFilterProductInfo record("", "", "", "", "", 13, "");
        Detail::FillRecord(factory, classID, record);

        auto* hostApplication = new CVST3HostApplication();
        if (component->initialize(static_cast<V3::IHostApplication*>(hostApplication)) != V3::kResultOk)
        {
            component->terminate();
            delete hostApplication;
            Detail::SafeRelease(processor);
            Detail::SafeRelease(component);
            Detail::SafeRelease(factory);
            System::SafeCFRelease(bundle);
            return nullptr;
        }
        V3::IEditController* controller = Detail::FindController(component, factory);
        if (controller != nullptr)
            controller->initialize(static_cast<V3::IHostApplication*>(hostApplication));

        auto* adapter =
            new CVST3PluginAdapter(component, processor, controller, hostApplication, classID, bundle, record);
        Detail::SafeRelease(controller);
        Detail::SafeRelease(processor);
        Detail::SafeRelease(component);
        Detail::SafeRelease(factory);
        return adapter;
    }

    CVST3PluginAdapter::CVST3PluginAdapter(V3::IComponent* component, V3::IAudioProcessor* processor,
                                           V3::IEditController* controller, CVST3HostApplication* hostApplication,
                                           const V3::FUID& classID, System::CFBundleRef bundle,
                                           const DSP::IConstFilterProductInfo& record)
        : m_productInfo("", "", "", "", "", 13, ""), m_bundle(bundle), m_component(component), m_controller(controller),
          m_audioProcessor(nullptr), m_hostApplication(hostApplication), m_componentHandler(nullptr),
          m_presetFile(classID, component, controller), m_classID(classID)
    {
        namespace Detail = VST3PluginAdapterDetail;
        m_component->addRef();
        if (m_controller != nullptr)
        {
            m_controller->addRef();
            Detail::Connect(m_component, m_controller, true);
            auto* state = new V3::MemoryStream();
            if (m_component->getState(state) == V3::kResultOk &&
                state->seek(0, V3::kIBSeekSet, nullptr) == V3::kResultOk)
                m_controller->setComponentState(state);
            state->release();
        }
        m_audioProcessor = new CVST3AudioProcessor(processor, m_component, m_controller);
        m_productInfo.CopyFrom(record);
        if (m_controller != nullptr)
        {
            m_componentHandler = new CVST3ComponentHandler(&m_audioProcessor->GetParamsAdapter());
            m_controller->setComponentHandler(m_componentHandler);
            if (auto* controller2 = V3::QueryInterface<V3::IEditController2>(m_controller))
            {
                controller2->setKnobMode(V3::kLinearMode);
                controller2->release();
            }
            if (V3::IPlugView* view = m_controller->createView("editor"))
            {
                if (view->isPlatformTypeSupported(V3::kPlatformTypeNSView) == V3::kResultTrue)
                    m_editor = new CVST3EditorAdapter(view);
                view->release();
            }
        }
        BuildPresets();
    }

    CVST3PluginAdapter::~CVST3PluginAdapter()
    {
        namespace Detail = VST3PluginAdapterDetail;
        if (m_controller != nullptr)
            Detail::Connect(m_component, m_controller, false);
        m_presetFile.Detach();
        m_audioProcessor->ReleasePlugin();
        if (m_editor != nullptr)
            m_editor->Detach();
        if (m_componentHandler != nullptr)
            m_componentHandler->ClearTarget();
        if (m_controller != nullptr)
        {
            m_controller->terminate();
            Detail::SafeRelease(m_controller);
        }
        m_component->terminate();
        Detail::SafeRelease(m_component);
        System::SafeCFRelease(m_bundle);
        m_bundle = nullptr;
        Detail::SafeRelease(m_componentHandler);
        Detail::SafeRelease(m_editor);
        delete m_audioProcessor;
        delete m_hostApplication;
    }

    Plugin::IPluginEditor* CVST3PluginAdapter::GetEditor()
    {
        return m_editor;
    }

    Plugin::IAudioProcessor* CVST3PluginAdapter::GetAudioProcessor()
    {
        return m_audioProcessor;
    }

    void CVST3PluginAdapter::BuildPresets()
    {
        if (m_controller == nullptr)
            return;
        V3::int32 paramID = -1;
        const V3::int32 params = m_controller->getParameterCount();
        for (V3::int32 i = 0; i < params && paramID < 0; ++i)
        {
            V3::ParameterInfo info = {};
            if (m_controller->getParameterInfo(i, info) == V3::kResultOk &&
                (info.flags & V3::ParameterInfo::kIsProgramChange) != 0 && info.unitId == V3::kRootUnitId)
                paramID = static_cast<V3::int32>(info.id);
        }
        if (paramID < 0)
            return;
        auto* units = V3::QueryInterface<V3::IUnitInfo>(m_controller);
        if (units == nullptr)
            return;
        const V3::int32 unitCount = units->getUnitCount();
        for (V3::int32 u = 0; u < unitCount; ++u)
        {
            V3::UnitInfo unit = {};
            if (units->getUnitInfo(u, unit) != V3::kResultOk || unit.id != V3::kRootUnitId)
                continue;
            if (unit.programListId != V3::kNoProgramListId)
            {
                const V3::int32 lists = units->getProgramListCount();
                for (V3::int32 l = 0; l < lists; ++l)
                {
                    V3::ProgramListInfo list = {};
                    if (units->getProgramListInfo(l, list) != V3::kResultOk || list.id != unit.programListId)
                        continue;
                    const int count = std::clamp<V3::int32>(list.programCount, 0, kMaxPrograms);
                    m_presets.m_presets.resize(static_cast<std::size_t>(count));
                    for (int p = 0; p < count; ++p)
                    {
                        V3::String128 name = {};
                        units->getProgramName(list.id, p, name);
                        CVST3Preset& preset = m_presets.m_presets[static_cast<std::size_t>(p)];
                        preset.m_name = V3::ToUTF8(name).c_str();
                        preset.m_controller = m_controller;
                        preset.m_componentHandler = m_componentHandler;
                        preset.m_value = count >= 2 ? static_cast<double>(p) / (count - 1) : p;
                        preset.m_paramID = paramID;
                    }
                    break;
                }
            }
            break;
        }
        units->release();
    }

    bool CVST3PluginAdapter::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteInt32("version", 1);
        ok = stream.WriteBool("bypassed", m_audioProcessor->IsBypassed()) && ok;
        auto* state = new V3::MemoryStream();
        if (m_component->getState(state) == V3::kResultOk && state->getSize() <= INT32_MAX)
            ok = stream.WriteBytes("chunk", state->getData(), static_cast<std::int32_t>(state->getSize())) && ok;
        else
            ok = false;
        state->release();
        if (m_controller != nullptr)
        {
            auto* controllerState = new V3::MemoryStream();
            if (m_controller->getState(controllerState) == V3::kResultOk && controllerState->getSize() <= INT32_MAX)
                ok = stream.WriteBytes("controllerChunk", controllerState->getData(),
                                       static_cast<std::int32_t>(controllerState->getSize())) &&
                     ok;
            controllerState->release();
        }
        return ok;
    }

    bool CVST3PluginAdapter::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        std::int32_t version = 0;
        const bool versionRead = stream.ReadInt32("version", version);
        bool bypassed = m_audioProcessor->IsBypassed();
        const bool bypassRead = stream.ReadBool("bypassed", bypassed);
        if (bypassRead)
            m_audioProcessor->SetBypassed(bypassed);
        void* data = nullptr;
        std::uint32_t size = 0;
        const bool chunkRead = stream.ReadBytes("chunk", data, size);
        if (chunkRead && data != nullptr && size > 0)
        {
            auto* state = new V3::MemoryStream(data, size);
            m_component->setState(state);
            if (m_controller != nullptr && state->seek(0, V3::kIBSeekSet, nullptr) == V3::kResultOk)
                m_controller->setComponentState(state);
            state->release();
        }
        delete[] static_cast<char*>(data);
        if (m_controller != nullptr)
        {
            void* controllerData = nullptr;
            std::uint32_t controllerSize = 0;
            if (stream.ReadBytes("controllerChunk", controllerData, controllerSize) && controllerData != nullptr &&
                controllerSize > 0)
            {
                auto* state = new V3::MemoryStream(controllerData, controllerSize);
                m_controller->setState(state);
                state->release();
            }
            delete[] static_cast<char*>(controllerData);
        }
        return (versionRead && bypassRead && chunkRead) || stream.IsIncremental();
    }

    CVST3PluginAdapter::CVST3ShellIterator::CVST3ShellIterator(const char* path) : m_path(path) {}

    CVST3PluginAdapter::CVST3ShellIterator::~CVST3ShellIterator()
    {
        VST3PluginAdapterDetail::SafeRelease(m_factory);
        if (m_bundle != nullptr)
            System::SafeCFRelease(m_bundle);
        m_bundle = nullptr;
        m_index = -1;
    }

    void CVST3PluginAdapter::CVST3ShellIterator::MoveToEnd()
    {
        VST3PluginAdapterDetail::SafeRelease(m_factory);
        if (m_bundle != nullptr)
            System::SafeCFRelease(m_bundle);
        m_bundle = nullptr;
        m_index = -1;
    }

    void CVST3PluginAdapter::CVST3ShellIterator::MoveToFirst()
    {
        namespace Detail = VST3PluginAdapterDetail;
        m_index = -1;
        if (m_bundle == nullptr)
        {
            m_bundle = Detail::EnterBundle(m_path.GetCString());
            if (m_bundle == nullptr)
                return;
        }
        if (m_factory == nullptr)
        {
            m_factory = Detail::GetFactory(m_bundle);
            if (m_factory == nullptr)
                return;
        }
        MoveToNext();
    }

    void CVST3PluginAdapter::CVST3ShellIterator::MoveToNext()
    {
        if (m_factory == nullptr)
        {
            m_index = -1;
            return;
        }
        const V3::int32 count = m_factory->countClasses();
        for (V3::int32 i = m_index + 1; i < count; ++i)
        {
            m_classInfo = {};
            if (m_factory->getClassInfo(i, &m_classInfo) == V3::kResultOk &&
                V3::FixedText(m_classInfo.category) == V3::kAudioModuleClass)
            {
                m_index = i;
                return;
            }
        }
        m_index = -1;
    }

    std::vector<CVST3PluginAdapter::ShellPluginInfo> CVST3PluginAdapter::GetShellPlugins(const char* path)
    {
        std::vector<ShellPluginInfo> plugins;
        if (path == nullptr)
            return plugins;
        CVST3ShellIterator iterator(path);
        for (iterator.MoveToFirst(); !iterator.IsAtEnd(); iterator.MoveToNext())
            plugins.push_back({V3::FUID(iterator.m_classInfo.cid),
                               Core::CCharString(V3::FixedText(iterator.m_classInfo.name).c_str())});
        iterator.MoveToEnd();
        return plugins;
    }

    bool CVST3PluginAdapter::HasClass(const char* path, const V3::FUID& classID)
    {
        namespace Detail = VST3PluginAdapterDetail;
        System::CFBundleRef bundle = nullptr;
        V3::IPluginFactory* factory = nullptr;
        if (path == nullptr || !Detail::OpenFactory(path, bundle, factory))
            return false;
        bool found = false;
        const V3::int32 count = factory->countClasses();
        for (V3::int32 i = 0; i < count && !found; ++i)
        {
            V3::PClassInfo info = {};
            found = factory->getClassInfo(i, &info) == V3::kResultOk && classID == info.cid;
        }
        factory->release();
        System::SafeCFRelease(bundle);
        return found;
    }
} // namespace Pellam::Audio::VST3Host
