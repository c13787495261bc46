#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include "Runtime/Serialize/SerializeTypes.h"

// A value at any byte address of a stream buffer. A character copy (memcpy) into the buffer
// may alias every object, the cursor it goes through included, so after each one the
// compiler reloads the cursor and the block end from memory and every field waits for the
// one before it. Stores into the buffer are therefore made of unaligned integer words, and
// loads go through a local copy that is then assigned whole: neither can alias a pointer
// member, so a run of fields keeps the cursor in a register. A value of one byte stays a
// character copy (its type could be bool, whose stored bytes are not reinterpreted).
namespace UnalignedValue
{
    // The pieces of a value cut by a block end are a few bytes: a loop costs less than a
    // call to a copy routine that first dispatches on the length.
    inline void CopySmall(UInt8* destination, const UInt8* source, size_t length)
    {
        if (length > 32)
        {
            std::memcpy(destination, source, length);
            return;
        }
        for (size_t i = 0; i < length; ++i)
            destination[i] = source[i];
    }

    typedef UInt64 Word8 __attribute__((aligned(1)));
    typedef UInt32 Word4 __attribute__((aligned(1)));
    typedef UInt16 Word2 __attribute__((aligned(1)));

    // size bytes from source (any memory) to destination (a stream buffer) in typed words.
    template<size_t Size>
    inline void StoreWords(UInt8* destination, const UInt8* source)
    {
        if constexpr (Size >= 8)
        {
            UInt64 word;
            std::memcpy(&word, source, 8);
            *reinterpret_cast<Word8*>(destination) = word;
            StoreWords<Size - 8>(destination + 8, source + 8);
        }
        else if constexpr (Size >= 4)
        {
            UInt32 word;
            std::memcpy(&word, source, 4);
            *reinterpret_cast<Word4*>(destination) = word;
            StoreWords<Size - 4>(destination + 4, source + 4);
        }
        else if constexpr (Size >= 2)
        {
            UInt16 word;
            std::memcpy(&word, source, 2);
            *reinterpret_cast<Word2*>(destination) = word;
            StoreWords<Size - 2>(destination + 2, source + 2);
        }
        else if constexpr (Size == 1)
            std::memcpy(destination, source, 1);
    }

    template<class T>
    inline void Store(void* destination, const T& value)
    {
        static_assert(std::is_trivially_copyable<T>::value, "a stream value is copied as bytes");
        if constexpr (sizeof(T) == 1)
            std::memcpy(destination, &value, 1);
        else
            StoreWords<sizeof(T)>(static_cast<UInt8*>(destination), reinterpret_cast<const UInt8*>(&value));
    }

    template<class T>
    inline void Load(T& value, const void* source)
    {
        static_assert(std::is_trivially_copyable<T>::value, "a stream value is copied as bytes");
        if constexpr (sizeof(T) == 1 || !std::is_default_constructible<T>::value || !std::is_copy_assignable<T>::value)
            std::memcpy(&value, source, sizeof(T));
        else
        {
            T copy;
            std::memcpy(&copy, source, sizeof(T));
            value = copy;
        }
    }
}
