#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Layout/ILayoutOptions.h"

namespace Pellam::Layout
{
    class CLayoutOptions : public virtual ILayoutOptions
    {
    public:
        CLayoutOptions() = default;
        // A copy takes every value but none of the listeners: each group listens to its own copy.
        CLayoutOptions(const CLayoutOptions& other);
        CLayoutOptions& operator=(const CLayoutOptions& other);

        void SetVAlign(Core::Align::EVAlign align) override;
        void SetHAlign(Core::Align::EHAlign align) override;
        // Also marks the position as set, which a position equal to the stored one does too.
        void SetHPosition(int position) override;
        void SetVPosition(int position) override;
        void SetRelativeWidth(float width) override;
        void SetRelativeHeight(float height) override;
        void SetFlex(float flex) override;
        Core::Align::EVAlign GetVAlign() const override { return m_VAlign; }
        Core::Align::EHAlign GetHAlign() const override { return m_HAlign; }
        int GetHPosition() const override { return m_HPosition; }
        int GetVPosition() const override { return m_VPosition; }
        float GetRelativeWidth() const override { return static_cast<float>(m_RelativeWidth); }
        float GetRelativeHeight() const override { return static_cast<float>(m_RelativeHeight); }
        float GetFlex() const override { return static_cast<float>(m_Flex); }
        Core::IEventProvider& GetChangedEvent() override { return m_ChangedEvent; }

        // Read by the groups from their own records; the interface does not offer them.
        bool IsHPositionSet() const { return m_HPositionSet; }
        bool IsVPositionSet() const { return m_VPositionSet; }

        // The share of spare space the groups work with: a negative or NaN flex takes no share.
        double GetEffectiveFlex() const;

    private:
        Core::Align::EHAlign m_HAlign = Core::Align::EHAlign::Center;
        Core::Align::EVAlign m_VAlign = Core::Align::EVAlign::Center;
        int m_HPosition = 0;
        int m_VPosition = 0;
        bool m_HPositionSet = false;
        bool m_VPositionSet = false;
        double m_RelativeWidth = -1.0;
        double m_RelativeHeight = -1.0;
        double m_Flex = 0.0;
        Core::CEventProvider m_ChangedEvent;
    };
} // namespace Pellam::Layout
