#pragma once

#include "Pellam/Audio/Plugin/IPluginGUI.h"
#include "Pellam/Core/CEventProvider.h"
#include "Platform/ObjC/ObjCTypes.h"

namespace RTASTestProduct
{
    // The test product's editor: a view painting a checkerboard of 25-point cells in two colours. A click toggles
    // the colours; the keys "+" and "-" make it 400 by 250 and 300 by 200 points; "o" toggles its opacity between 1
    // and 0.5. Other keys go on to the window. It keeps no state of its own in the plug-in's state.
    class CTestPluginGUI : public virtual Pellam::Audio::Plugin::IPluginGUI
    {
    public:
        static constexpr int kCell = 25;
        // 0xRRGGBB: the two colours before and after a click.
        static constexpr unsigned kColours[2][2] = {{0xE63C28, 0xFADC3C}, {0x285ADC, 0x3CC878}};

        CTestPluginGUI();
        CTestPluginGUI(const CTestPluginGUI&) = delete;
        CTestPluginGUI& operator=(const CTestPluginGUI&) = delete;
        ~CTestPluginGUI() override;

        void Connect(const Pellam::Audio::Plugin::IPluginGUIConnections*) override {}
        Pellam::Core::IEventProvider& GetStateChangedEvent() override { return m_StateChanged; }
        void BeginStateLoad() override {}
        void EndStateLoad() override {}
        Pellam::Core::C2DSize GetSize() const override { return m_Size; }
        Pellam::Core::IEventProvider& GetSizeChangedEvent() override { return m_SizeChanged; }
        // Makes the view on the first call, and moves it into the parent view.
        bool Open(void* parent) override;
        void Close() override;
        void SetVisible(bool visible) override;
        bool SetScaleFactor(double) override { return false; }
        double GetOpacity() const override { return m_Opacity; }
        Pellam::Core::IEventProvider& GetOpacityChangedEvent() override { return m_OpacityChanged; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }

        // What the view's messages do.
        void ToggleColours();
        // False for a key it does not take.
        bool HandleKey(const char* characters);
        bool IsToggled() const { return m_Toggled; }

    private:
        void Resize(Pellam::Core::C2DSize size);

        Pellam::Platform::ObjC::id m_View = nullptr;
        Pellam::Core::C2DSize m_Size{300, 200};
        double m_Opacity = 1.0;
        bool m_Toggled = false;
        Pellam::Core::CEventProvider m_StateChanged;
        Pellam::Core::CEventProvider m_SizeChanged;
        Pellam::Core::CEventProvider m_OpacityChanged;
    };
} // namespace RTASTestProduct
