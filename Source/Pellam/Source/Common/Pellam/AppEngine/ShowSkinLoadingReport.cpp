#include "Pellam/AppEngine/ShowSkinLoadingReport.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/CMemMessageLog.h"
#include "Pellam/System/PathUtils.h"

#include <memory>
#include <string>

namespace Pellam::AppEngine
{
    namespace
    {
        ISkinAlertSink* g_pSkinAlertSink = nullptr;

        void ShowSkinAlert(int kind, void* parent, const std::string& text, const char* title)
        {
            if (g_pSkinAlertSink != nullptr)
                g_pSkinAlertSink->ShowAlert(kind, parent, text.c_str(), title);
        }
    } // namespace

    void SetSkinAlertSink(ISkinAlertSink* sink)
    {
        g_pSkinAlertSink = sink;
    }

    ISkinAlertSink* GetSkinAlertSink()
    {
        return g_pSkinAlertSink;
    }

    void ShowSkinLoadingReport(CoreUtilities::CMemMessageLog& log, void* parent, bool showWarnings, bool showInfo,
                               const char* skinPath)
    {
        const std::unique_ptr<char[]> name(System::GetFileName(Core::CCharString(skinPath != nullptr ? skinPath : "")));
        const std::string subject = name != nullptr && name[0] != '\0' ? name.get() : "the skin";

        if (log.GetMessageCountOfType(0) > 0)
        {
            std::string text = "There were errors while loading " + subject + ":";
            for (const auto& message : log.GetMessages())
            {
                if (message.m_Type == 1 && showWarnings)
                    text += std::string("\n- warning: ") + message.m_Text.GetCString();
                else if (message.m_Type == 0)
                    text += std::string("\n- error: ") + message.m_Text.GetCString();
                else if (message.m_Type == 2 && showInfo)
                    text += std::string("\n- info: ") + message.m_Text.GetCString();
            }
            ShowSkinAlert(ISkinAlertSink::kError, parent, text, "PLML Loading Error");
            return;
        }
        if (log.GetMessageCountOfType(1) > 0 && showWarnings)
        {
            std::string text = "There were warnings while loading " + subject + ":";
            for (const auto& message : log.GetMessages())
            {
                if (message.m_Type == 1)
                    text += std::string("\n- warning: ") + message.m_Text.GetCString();
                else if (message.m_Type == 2 && showInfo)
                    text += std::string("\n- info: ") + message.m_Text.GetCString();
            }
            ShowSkinAlert(ISkinAlertSink::kWarning, parent, text, "PLML Warning");
            return;
        }
        log.LogMessage(2, "Skin loading successful", 0);
        if (!showInfo)
            return;
        std::string text = "Information logged while loading " + subject + ":";
        for (const auto& message : log.GetMessages())
            if (message.m_Type == 2)
                text += std::string("\n- ") + message.m_Text.GetCString();
        ShowSkinAlert(ISkinAlertSink::kInformation, parent, text, "PLML Info");
    }
} // namespace Pellam::AppEngine
