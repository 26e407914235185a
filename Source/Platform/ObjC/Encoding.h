#pragma once

#include "Platform/AppKit/NSObject.h"
#include "Platform/ObjC/ObjCTypes.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Type encodings of messages, made at compile time from C++ types, as the runtime compares them with the types a
// method was added with:
//   void "v"; objects (pointers to NSObject or a class derived from it) "@"; Class "#"; SEL ":";
//   BOOL (signed char) "c", unsigned char "C", bool "B", short "s", unsigned short "S", int "i", unsigned int "I",
//   long "q", unsigned long "Q", float "f", double "d"; char* "*", const char* "r*";
//   a pointer "^" and what it points to ("r^" when that is const), "^v" for void*;
//   a structure its own encoding, given by a specialisation of TObjCEncoding (NSPoint: "{_NSPoint=ff}").
// Plain char, long long and enumerations have no encoding: a message uses BOOL or signed char, long, and an
// enumeration's integer type, so that the method's code and the message agree on the C++ type as well.
namespace Pellam::Platform::ObjC
{
    // Specialised for each structure a message may carry, with a member kText (a character array).
    template <class T> struct TObjCEncoding;

    template <> struct TObjCEncoding<objc_protocol>
    {
        static constexpr char kText[] = "{Protocol=}";
    };

    namespace Detail
    {
        // A zero-terminated text of N - 1 characters, joinable at compile time.
        template <std::size_t N> struct CEncodingText
        {
            char m_Chars[N] = {};

            constexpr CEncodingText() = default;
            constexpr CEncodingText(const char (&text)[N])
            {
                for (std::size_t index = 0; index < N; ++index)
                    m_Chars[index] = text[index];
            }
        };

        template <std::size_t A, std::size_t B>
        constexpr CEncodingText<A + B - 1> operator+(const CEncodingText<A>& first, const CEncodingText<B>& second)
        {
            CEncodingText<A + B - 1> joined;
            for (std::size_t index = 0; index + 1 < A; ++index)
                joined.m_Chars[index] = first.m_Chars[index];
            for (std::size_t index = 0; index < B; ++index)
                joined.m_Chars[A - 1 + index] = second.m_Chars[index];
            return joined;
        }

        template <class T> inline constexpr bool kDependentFalse = false;

        // The runtime's own records, which stay incomplete outside it.
        template <class P>
        inline constexpr bool kIsRuntimeRecord =
            std::is_same_v<P, objc_class> || std::is_same_v<P, objc_selector> || std::is_same_v<P, objc_method> ||
            std::is_same_v<P, objc_ivar> || std::is_same_v<P, objc_protocol>;

        // Whether P is the class of objects.
        template <class P>
        struct TIsObjectClass : std::conjunction<std::is_class<P>, std::bool_constant<!kIsRuntimeRecord<P>>,
                                                 std::is_base_of<AppKit::NSObject, P>>
        {};

        // Whether T is a pointer to an object (const or not).
        template <class T>
        inline constexpr bool kIsObjectPointer =
            std::is_pointer_v<T>&& TIsObjectClass<std::remove_cv_t<std::remove_pointer_t<T>>>::value;

        template <class T> constexpr auto EncodingOf()
        {
            using U = std::remove_cv_t<T>;
            if constexpr (std::is_void_v<U>)
                return CEncodingText("v");
            else if constexpr (kIsObjectPointer<U>)
                return CEncodingText("@");
            else if constexpr (std::is_same_v<U, Class>)
                return CEncodingText("#");
            else if constexpr (std::is_same_v<U, SEL>)
                return CEncodingText(":");
            else if constexpr (std::is_same_v<U, signed char>)
                return CEncodingText("c");
            else if constexpr (std::is_same_v<U, unsigned char>)
                return CEncodingText("C");
            else if constexpr (std::is_same_v<U, bool>)
                return CEncodingText("B");
            else if constexpr (std::is_same_v<U, short>)
                return CEncodingText("s");
            else if constexpr (std::is_same_v<U, unsigned short>)
                return CEncodingText("S");
            else if constexpr (std::is_same_v<U, int>)
                return CEncodingText("i");
            else if constexpr (std::is_same_v<U, unsigned int>)
                return CEncodingText("I");
            else if constexpr (std::is_same_v<U, long>)
                return CEncodingText("q");
            else if constexpr (std::is_same_v<U, unsigned long>)
                return CEncodingText("Q");
            else if constexpr (std::is_same_v<U, float>)
                return CEncodingText("f");
            else if constexpr (std::is_same_v<U, double>)
                return CEncodingText("d");
            else if constexpr (std::is_pointer_v<U>)
            {
                using P = std::remove_pointer_t<U>;
                if constexpr (std::is_same_v<std::remove_cv_t<P>, char>)
                {
                    if constexpr (std::is_const_v<P>)
                        return CEncodingText("r*");
                    else
                        return CEncodingText("*");
                }
                else if constexpr (std::is_const_v<P>)
                    return CEncodingText("r^") + EncodingOf<std::remove_cv_t<P>>();
                else
                    return CEncodingText("^") + EncodingOf<std::remove_cv_t<P>>();
            }
            else if constexpr (std::is_class_v<U>)
                return CEncodingText(TObjCEncoding<U>::kText);
            else
            {
                static_assert(kDependentFalse<T>, "no type encoding for this type in a message (see the list above)");
                return CEncodingText("");
            }
        }

        // The type a method's code declares for a value of type T: every object pointer becomes id.
        template <class T> using TCanonical = std::conditional_t<kIsObjectPointer<T>, id, T>;

        template <class T> inline TCanonical<T> ToCanonical(T value)
        {
            if constexpr (kIsObjectPointer<T>)
                return const_cast<AppKit::NSObject*>(static_cast<const AppKit::NSObject*>(value));
            else
                return value;
        }

        // The encoding of a message: result, receiver and selector, then the arguments.
        template <class R, class... Args> constexpr auto MessageEncodingOf()
        {
            return ((EncodingOf<R>() + CEncodingText("@:")) + ... + EncodingOf<Args>());
        }
    } // namespace Detail

    namespace Detail
    {
        // 64-bit FNV-1a of an encoding's text: what a message compares with its method's encoding.
        constexpr std::uint64_t HashEncoding(const char* text)
        {
            std::uint64_t hash = 14695981039346656037ull;
            for (; *text != '\0'; ++text)
            {
                hash ^= static_cast<unsigned char>(*text);
                hash *= 1099511628211ull;
            }
            return hash;
        }
    } // namespace Detail

    // The encoding of a method returning R and taking Args, as class_addMethod takes it, and its hash.
    template <class R, class... Args> inline constexpr auto kMessageEncoding = Detail::MessageEncodingOf<R, Args...>();
    template <class R, class... Args>
    inline constexpr std::uint64_t kMessageEncodingHash = Detail::HashEncoding(kMessageEncoding<R, Args...>.m_Chars);
} // namespace Pellam::Platform::ObjC
