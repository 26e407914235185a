#pragma once

namespace Pellam::Core
{
    // An object that whoever holds it may delete without knowing its type.
    class IDestroy
    {
    public:
        virtual ~IDestroy() = default;
    };

    // Access to a held object whose type the caller knows from context.
    class IVoid : public virtual IDestroy
    {
    public:
        ~IVoid() override = default;
        virtual void* GetPointer() = 0;
        virtual const void* GetConstPointer() const = 0;
    };
} // namespace Pellam::Core
