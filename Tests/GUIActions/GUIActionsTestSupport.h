#pragma once

// A skin model built headless with the GUI action types registered, panels and boxes answered from the scripted
// queue of the windowing stand-in, and a fresh folder for the files the actions read and write.

#include "Pellam/AppEngine/GUIActions/RegisterGUIActions.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/System/OpenWithApplication.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"
#include "Platform/RunLoop/Clock.h"

#include "AppEngine/SkinModelFactoryTestSupport.h"
#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GUIActionsTestSupport
{
    namespace AE = Pellam::AppEngine;
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;
    namespace Testing = Pellam::Platform::AppKit::Testing;

    class GUIActionsFixture : public ::testing::Test
    {
    protected:
        // No test starts the system's opener: a harmless program stands in unless a test records its own.
        GUIActionsFixture()
        {
            Testing::Reset();
            Pellam::System::SetOpenerProgram("true");
        }
        ~GUIActionsFixture() override
        {
            Pellam::System::SetOpenerProgram(nullptr);
            Testing::Reset();
        }

        // A new model from the body of a MODEL element; the previous one goes.
        bool Parse(const std::string& body)
        {
            m_Bench = std::make_unique<SkinModelFactoryTestSupport::CModelBench>();
            AE::GUIActions::RegisterGUIActionFactories(*m_Bench->m_Factory);
            return m_Bench->Parse(SkinModelFactoryTestSupport::Model(body));
        }

        void Execute(const char* id)
        {
            auto* action = m_Bench->Get<DMO::IConstAction>(id);
            ASSERT_NE(action, nullptr) << id;
            action->Execute();
        }

        // Executes with the answers queued, and checks that the panels or boxes took every one.
        void ExecuteWith(const char* id, const std::vector<std::string>& answers)
        {
            for (const std::string& answer : answers)
                Testing::QueueModalAnswer(answer);
            Execute(id);
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
        }

        DM::ICaptureString* String(const char* id) { return m_Bench->Get<DM::ICaptureString>(id); }
        DM::ICaptureParam* Param(const char* id) { return m_Bench->Get<DM::ICaptureParam>(id); }
        std::string Value(const char* id)
        {
            auto* text = String(id);
            return text != nullptr ? text->GetValue() : "(missing)";
        }
        double Number(const char* id)
        {
            auto* param = Param(id);
            return param != nullptr ? param->GetValue() : -1000.0;
        }
        std::vector<std::string> Errors() const { return m_Bench->Texts(0); }

        Testing::CPanelRecord LastPanel() const
        {
            const auto runs = Testing::GetPanelRuns();
            return runs.empty() ? Testing::CPanelRecord{} : runs.back();
        }

        // The folder the last panel started in, without a trailing "/".
        std::string LastFolder() const
        {
            std::string folder = LastPanel().m_Directory;
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            return folder;
        }

        std::string Path(const std::string& relative) const { return m_Folder / relative; }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock;
        Pellam::GUI::OSXGUIUtils::CAutoreleasePool m_Pool;
        PellamTests::CTestFolder m_Folder;
        std::unique_ptr<SkinModelFactoryTestSupport::CModelBench> m_Bench;
    };
} // namespace GUIActionsTestSupport
