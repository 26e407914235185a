#pragma once

// A skin model built headless from MODEL text: a model on a manual timer provider, a parser and a model factory
// sharing one in-memory log, with lookups by id and the log's texts.

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/CSkinParser.h"
#include "Pellam/AppEngine/IAppScriptEngine.h"
#include "Pellam/AppEngine/IAppScriptEngineFactory.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/System/CMemMessageLog.h"

#include "System/TimerTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace SkinModelFactoryTestSupport
{
    namespace AE = Pellam::AppEngine;
    namespace DM = Pellam::DataModel;

    // A script command that counts its runs.
    class CCountingScript : public Pellam::Core::ICommand
    {
    public:
        explicit CCountingScript(int& runs) : m_Runs(runs) {}
        void Execute() override { ++m_Runs; }

    private:
        int& m_Runs;
    };

    // An engine whose script commands count into one counter; it records what it was asked for.
    class CCountingEngine : public AE::IAppScriptEngine
    {
    public:
        explicit CCountingEngine(int& runs) : m_Runs(runs) {}
        void Disconnect() override {}
        bool AddScriptFile(const char* path, Pellam::Core::IMessageLog*) override
        {
            m_Files.emplace_back(path != nullptr ? path : "");
            return true;
        }
        bool AddScriptSection(const char* name, const char* code, Pellam::Core::IMessageLog*, int) override
        {
            m_Sections.push_back(std::string(name != nullptr ? name : "") + "=" + (code != nullptr ? code : ""));
            return true;
        }
        bool RequireInterface(const char*) override { return true; }
        Pellam::Core::ICommand* CreateScriptCommand(const char* code, const char* self, const char*, int) override
        {
            m_Commands.push_back(std::string(self != nullptr ? self : "") + ":" + code);
            return new CCountingScript(m_Runs);
        }
        bool Build(Pellam::Core::IMessageLog*) override
        {
            ++m_Builds;
            return true;
        }
        bool AddObjectClass(const char* pattern, const char* name) override
        {
            m_Classes.push_back(std::string(pattern != nullptr ? pattern : "") + "=" + (name != nullptr ? name : ""));
            return true;
        }
        bool DeclareObjects(const Pellam::Runtime::IConstDynamicObjectsDictionary&, Pellam::Core::IMessageLog*) override
        {
            ++m_Declares;
            return true;
        }
        bool SetObjectsDictionary(Pellam::Runtime::IConstDynamicObjectsDictionary*) override { return true; }

        std::vector<std::string> m_Commands;
        std::vector<std::string> m_Files;
        std::vector<std::string> m_Sections;
        std::vector<std::string> m_Classes;
        int m_Builds = 0;
        int m_Declares = 0;

    private:
        int& m_Runs;
    };

    class CCountingEngineFactory : public AE::IAppScriptEngineFactory
    {
    public:
        AE::IAppScriptEngine* Create() override
        {
            m_Last = new CCountingEngine(m_Runs);
            return m_Last;
        }
        int m_Runs = 0;
        CCountingEngine* m_Last = nullptr;
    };

    class CModelBench
    {
    public:
        // A null invoker is the bench's own queue.
        explicit CModelBench(Pellam::System::IThreadInvoker* invoker = nullptr)
            : m_Model(&m_Timers, invoker != nullptr ? invoker : &m_Invoker, nullptr, &m_Log), m_Parser(&m_Log),
              m_Factory(std::make_unique<AE::CSkinModelFactory>(&m_Log, &m_Parser, &m_Model, nullptr))
        {}
        ~CModelBench()
        {
            m_Factory.reset();
            m_Model.Clear();
        }

        bool Parse(const std::string& text, bool preParse = false)
        {
            return m_Factory->ParseModelString(text.c_str(), preParse);
        }

        std::vector<std::string> Texts(int type = -1) const
        {
            std::vector<std::string> texts;
            for (const auto& message : m_Log.GetMessages())
                if (type < 0 || message.m_Type == type)
                    texts.emplace_back(message.m_Text.GetCString());
            return texts;
        }

        bool Logged(const std::string& text) const
        {
            const auto texts = Texts();
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        }

        template <class I> I* Get(const char* id) { return m_Model.GetObjects().GetObject<I>(id, false); }
        DM::ICaptureParam* Param(const char* id) { return Get<DM::ICaptureParam>(id); }
        DM::IConstCaptureParam* ConstParam(const char* id) { return Get<DM::IConstCaptureParam>(id); }

        // The parameter's display text of its current value.
        static std::string Text(DM::IConstCaptureParam& param)
        {
            const auto* converter = param.GetInfo().GetValueToText();
            if (converter == nullptr)
                return "(none)";
            char* text = nullptr;
            converter->ToText(param.GetValue(), text);
            std::string result(text != nullptr ? text : "");
            delete[] text;
            return result;
        }

        Pellam::CoreUtilities::CMemMessageLog m_Log;
        PellamTest::CManualTimerProvider m_Timers;
        PellamTest::CQueueInvoker m_Invoker;
        AE::CSkinModel m_Model;
        AE::CSkinParser m_Parser;
        std::unique_ptr<AE::CSkinModelFactory> m_Factory;
    };

    // A nesting capture that counts its calls, standing for the GUI's capture.
    class CCountingCapture : public Pellam::Core::ICapture
    {
    public:
        Pellam::Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        Pellam::Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }
        bool IsCaptured() const override { return m_Level > 0; }
        void Capture() override
        {
            ++m_Captures;
            if (m_Level++ == 0)
                m_CaptureEvent.Notify();
        }
        void Release() override
        {
            ++m_Releases;
            if (m_Level > 0 && --m_Level == 0)
                m_ReleaseEvent.Notify();
        }

        Pellam::Core::CEventProvider m_CaptureEvent;
        Pellam::Core::CEventProvider m_ReleaseEvent;
        int m_Level = 0;
        int m_Captures = 0;
        int m_Releases = 0;
    };

    inline std::string Model(const std::string& body)
    {
        return "<MODEL>" + body + "</MODEL>";
    }
} // namespace SkinModelFactoryTestSupport
