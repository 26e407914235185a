#pragma once

namespace Pellam::Containers
{
    class IConstCount
    {
    public:
        virtual int GetCount() const = 0;
        virtual ~IConstCount() = default;
    };

    // The count of fixed-size containers whose size their user sets.
    class ICount : public virtual IConstCount
    {
    public:
        ~ICount() override = default;
        virtual void SetCount(int count) = 0;
    };
} // namespace Pellam::Containers
