#pragma once

// Fakes around a skin model: a filter of exact identifiers, objects that write what is done to them into a shared
// journal, a parameter that counts its instances, and a script engine factory that counts what it made.

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/IAppScriptEngine.h"
#include "Pellam/AppEngine/IAppScriptEngineFactory.h"
#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/IDestroy.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CObjectInfo.h"
#include "Pellam/DataModel/IConstCollection.h"
#include "Pellam/DataModel/IDisconnectAndPause.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/DataModel/IProxyValueUpdate.h"
#include "Pellam/DataModel/TICaptureObjectProxy.h"
#include "Pellam/DataModel/TICaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TIConstCaptureObjectWrapper.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"

#include <set>
#include <string>
#include <vector>

namespace SkinModelTestSupport
{
    using Journal = std::vector<std::string>;

    // Accepts exactly the identifiers given, nothing derived from them.
    class CExactFilter : public Pellam::AppEngine::ISkinModelExposure
    {
    public:
        CExactFilter(std::initializer_list<const char*> ids) : m_Ids(ids.begin(), ids.end()) {}
        void Expose(const char* id) override { m_Ids.insert(id); }
        bool IsExposed(const char* id) const override { return m_Ids.count(id != nullptr ? id : "") != 0; }
        void ExposeTo(Pellam::AppEngine::ISkinModelExposure&, const char*, const char*) const override {}

    private:
        std::set<std::string> m_Ids;
    };

    // Refuses exactly the identifiers given.
    class CRefusingFilter : public Pellam::AppEngine::ISkinModelExposure
    {
    public:
        CRefusingFilter(std::initializer_list<const char*> ids) : m_Ids(ids.begin(), ids.end()) {}
        void Expose(const char*) override {}
        bool IsExposed(const char* id) const override { return m_Ids.count(id != nullptr ? id : "") == 0; }
        void ExposeTo(Pellam::AppEngine::ISkinModelExposure&, const char*, const char*) const override {}

    private:
        std::set<std::string> m_Ids;
    };

    class CJournalLink : public Pellam::DataModel::IDisconnectAndPause
    {
    public:
        CJournalLink(Journal& journal, const char* name) : m_Journal(journal), m_Name(name) {}
        void Pause(bool paused) override { m_Journal.push_back(m_Name + (paused ? ".pause" : ".start")); }
        void Disconnect() override { m_Journal.push_back(m_Name + ".disconnect"); }

    private:
        Journal& m_Journal;
        std::string m_Name;
    };

    // A writable parameter that is also a proxy.
    class CJournalProxy : public Pellam::DataModel::Objects::CCaptureParam,
                          public virtual Pellam::DataModel::ICaptureParamProxy
    {
    public:
        CJournalProxy(Journal& journal, const char* name) : m_Journal(journal), m_Name(name) {}
        void UpdateValue() override { m_Journal.push_back(m_Name + ".update"); }
        void EnableValueUpdate(bool enable) override { m_Journal.push_back(m_Name + (enable ? ".on" : ".off")); }

    private:
        Journal& m_Journal;
        std::string m_Name;
    };

    // A writable parameter that is a timer proxy.
    class CJournalTimerProxy : public Pellam::DataModel::Objects::CCaptureParam,
                               public virtual Pellam::AppEngine::ISkinModel::ParamTimerProxy
    {
    public:
        CJournalTimerProxy(Journal& journal, const char* name) : m_Journal(journal), m_Name(name) {}
        void UpdateValue() override { m_Journal.push_back(m_Name + ".update"); }
        void EnableValueUpdate(bool enable) override { m_Journal.push_back(m_Name + (enable ? ".on" : ".off")); }
        void SetRefreshTime(int ms) override { m_RefreshTime = ms; }
        int GetRefreshTime() override { return m_RefreshTime; }

    private:
        Journal& m_Journal;
        std::string m_Name;
        int m_RefreshTime = 40;
    };

    // A read-only parameter that must be disconnected.
    class CJournalWrapper
        : public Pellam::DataModel::Objects::CCaptureParam,
          public virtual Pellam::DataModel::TIConstCaptureObjectWrapper<double,
                                                                        Pellam::DataModel::Objects::IConstParamInfo>
    {
    public:
        CJournalWrapper(Journal& journal, const char* name) : m_Journal(journal), m_Name(name) {}
        void Disconnect() override { m_Journal.push_back(m_Name + ".disconnect"); }

    private:
        Journal& m_Journal;
        std::string m_Name;
    };

    class CJournalCollection : public Pellam::DataModel::ICollection
    {
    public:
        CJournalCollection(Journal& journal, const char* name) : m_Journal(journal), m_Name(name) {}
        int GetCount() const override { return m_Count; }
        void SetCount(int count) override
        {
            m_Count = count;
            m_ChangedEvent.Notify();
        }
        void Disconnect() override { m_Journal.push_back(m_Name + ".disconnect"); }
        Pellam::Core::TIArgEventProvider<int>& GetCountChangingEvent() override { return m_CountChangingEvent; }
        Pellam::Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

    private:
        Journal& m_Journal;
        std::string m_Name;
        int m_Count = 0;
        Pellam::Core::TArgEventProvider<int> m_CountChangingEvent;
        Pellam::Core::CEventProvider m_ChangedEvent;
    };

    class CJournalGroup : public Pellam::DataModel::IObjectsGroup
    {
    public:
        CJournalGroup(Journal& journal, const char* name) : m_Journal(journal), m_Name(name) {}
        void Disconnect() override { m_Journal.push_back(m_Name + ".disconnect"); }
        Pellam::Core::IEventProvider& GetValueChangedEvent() override { return m_Event; }
        Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_Capture.GetCaptureEvent(); }
        Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_Capture.GetReleaseEvent(); }
        bool IsCaptured() const override { return m_Capture.IsCaptured(); }
        void Capture() override { m_Capture.Capture(); }
        void Release() override { m_Capture.Release(); }
        const Pellam::DataModel::IConstObjectInfo& GetInfo() const override { return m_Info; }
        Pellam::DataModel::IObjectInfo& GetInfo() override { return m_Info; }
        const Pellam::Runtime::IConstDynamicObjectsDictionary& GetObjects() const override { return m_Objects; }
        Pellam::Runtime::IDynamicObjectsDictionary& GetObjects() override { return m_Objects; }
        bool AddObject(const char* name, Pellam::Runtime::IDynamicObject* object) override
        {
            return m_Objects.AddObject(name, object, 0);
        }
        void RemoveObject(const char* name) override { m_Objects.RemoveObject(name); }

    private:
        Journal& m_Journal;
        std::string m_Name;
        Pellam::DataModel::CObjectInfo m_Info;
        Pellam::Runtime::CDynamicObjectsDictionary m_Objects;
        Pellam::Core::CEventProvider m_Event;
        Pellam::Core::CCapture m_Capture;
    };

    class CJournalCommand : public Pellam::Core::ICommand
    {
    public:
        CJournalCommand(Journal& journal, const char* name) : m_Journal(journal), m_Name(name) {}
        void Execute() override { m_Journal.push_back(m_Name); }

    private:
        Journal& m_Journal;
        std::string m_Name;
    };

    class CJournalDestroy : public Pellam::Core::IDestroy
    {
    public:
        CJournalDestroy(Journal& journal, const char* name) : m_Journal(journal), m_Name(name) {}
        ~CJournalDestroy() override { m_Journal.push_back(m_Name + ".deleted"); }

    private:
        Journal& m_Journal;
        std::string m_Name;
    };

    class CCountedParam : public Pellam::DataModel::Objects::CCaptureParam
    {
    public:
        explicit CCountedParam(int& alive) : m_Alive(alive) { ++m_Alive; }
        ~CCountedParam() override { --m_Alive; }

    private:
        int& m_Alive;
    };

    class CFakeEngine : public Pellam::AppEngine::IAppScriptEngine
    {
    public:
        explicit CFakeEngine(int& alive) : m_Alive(alive) { ++m_Alive; }
        ~CFakeEngine() override { --m_Alive; }
        void Disconnect() override { ++m_Disconnects; }
        bool AddScriptFile(const char*, Pellam::Core::IMessageLog*) override { return true; }
        bool AddScriptSection(const char*, const char*, Pellam::Core::IMessageLog*, int) override { return true; }
        bool RequireInterface(const char*) override { return true; }
        Pellam::Core::ICommand* CreateScriptCommand(const char*, const char*, const char*, int) override
        {
            return nullptr;
        }
        bool Build(Pellam::Core::IMessageLog*) override { return true; }
        bool AddObjectClass(const char*, const char*) override { return true; }
        bool DeclareObjects(const Pellam::Runtime::IConstDynamicObjectsDictionary&, Pellam::Core::IMessageLog*) override
        {
            return true;
        }
        bool SetObjectsDictionary(Pellam::Runtime::IConstDynamicObjectsDictionary*) override { return true; }

        int m_Disconnects = 0;

    private:
        int& m_Alive;
    };

    class CFakeEngineFactory : public Pellam::AppEngine::IAppScriptEngineFactory
    {
    public:
        Pellam::AppEngine::IAppScriptEngine* Create() override
        {
            ++m_Created;
            return m_Fail ? nullptr : new CFakeEngine(m_Alive);
        }
        int m_Created = 0;
        int m_Alive = 0;
        bool m_Fail = false;
    };

    // A parameter description: type real, the range, default, name and unit given.
    inline void Describe(Pellam::DataModel::Objects::CCaptureParam& param, const char* name, double min, double max,
                         double defaultValue, const char* unit)
    {
        auto& info = param.GetWritableInfo();
        info.SetName(name);
        info.SetMin(min);
        info.SetMax(max);
        info.SetDefault(defaultValue);
        info.SetUnit(unit);
        param.SetValue(defaultValue);
    }
} // namespace SkinModelTestSupport
