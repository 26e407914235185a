#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <type_traits>

namespace Pellam::DataModel
{
    namespace Detail
    {
        template <class P> struct TMemberFunctionClass;
        template <class R, class C, class... A> struct TMemberFunctionClass<R (C::*)(A...)>
        {
            using Type = C;
        };
        template <class R, class C, class... A> struct TMemberFunctionClass<R (C::*)(A...) const>
        {
            using Type = C;
        };
        template <class R, class C, class... A> struct TMemberFunctionClass<R (C::*)(A...) noexcept>
        {
            using Type = C;
        };
        template <class R, class C, class... A> struct TMemberFunctionClass<R (C::*)(A...) const noexcept>
        {
            using Type = C;
        };
    } // namespace Detail

    // An accessor of objects of class T: a member function of T or of any of its bases (virtual bases included,
    // whose member pointers do not convert to pointers to members of T), const or not, virtual or not, called with
    // Args. Its result is converted to Result; with Result void whatever it returns is dropped (a setter that answers
    // whether the value changed, or the object itself). The pointer is kept as its bytes beside the call that knows
    // its type, so the accessor is a small value that allocates nothing.
    template <class T, class Result, class... Args> class TMemberCall
    {
    public:
        TMemberCall(std::nullptr_t = nullptr) {}

        template <class Pointer, class = std::enable_if_t<std::is_member_function_pointer_v<Pointer>>>
        TMemberCall(Pointer pointer)
        {
            using Class = typename Detail::TMemberFunctionClass<Pointer>::Type;
            static_assert(std::is_base_of_v<Class, T>, "the accessor is no member of the object's class or bases");
            static_assert(sizeof(Pointer) <= sizeof(m_bytes), "a member function pointer larger than expected");
            if (pointer != nullptr)
            {
                std::memcpy(m_bytes, &pointer, sizeof(Pointer));
                m_call = &Call<Pointer>;
            }
        }

        bool IsSet() const { return m_call != nullptr; }

        // Only when IsSet.
        Result operator()(T& object, Args... args) const { return m_call(object, m_bytes, args...); }

    private:
        template <class Pointer> static Result Call(T& object, const unsigned char* bytes, Args... args)
        {
            Pointer pointer;
            std::memcpy(&pointer, bytes, sizeof(Pointer));
            if constexpr (std::is_void_v<Result>)
                static_cast<void>(std::invoke(pointer, object, args...));
            else
                return std::invoke(pointer, object, args...);
        }

        alignas(std::max_align_t) unsigned char m_bytes[2 * sizeof(void*)] = {};
        Result (*m_call)(T& object, const unsigned char* bytes, Args... args) = nullptr;
    };

    // A getter giving Result, and a setter taking Arg whose result is dropped.
    template <class T, class Result> using TMemberGetter = TMemberCall<T, Result>;
    template <class T, class Arg> using TMemberSetter = TMemberCall<T, void, Arg>;
} // namespace Pellam::DataModel
