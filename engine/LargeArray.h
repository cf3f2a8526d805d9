#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include <sys/mman.h>

/// Releases a LargeArray: destroys its elements and unmaps its pages.
template <typename T>
struct LargeArrayDeleter
{
    size_t nCount = 0;
    void operator()(T* p) const
    {
        std::destroy_n(p, nCount);
        munmap(p, nCount * sizeof(T));
    }
};

/// An array of the engine's big tables (count arrays, bucket pointers, block
/// chunks), mapped straight from the kernel and backed by huge pages where
/// the system allows. A table of tens of megabytes otherwise costs one page
/// fault per 4 KB page on first touch, which dominates loading a bacterial
/// genome.
template <typename T>
using LargeArray = std::unique_ptr<T[], LargeArrayDeleter<T>>;

/// True when a value-initialised T is all zero bytes and needs no
/// constructor run: plain numbers and pointers, and atomics of them (whose
/// default constructor value-initialises, so it is not trivial, but writes
/// nothing a zero page does not already hold).
template <typename T>
struct ZeroPageIsValue : std::is_trivially_default_constructible<T>
{
};
template <typename T>
struct ZeroPageIsValue<std::atomic<T>> : std::bool_constant<std::is_integral_v<T> || std::is_pointer_v<T>>
{
};

/// \p nCount value-initialised elements (zero for numbers and pointers).
/// Throws std::bad_alloc when the memory cannot be had.
template <typename T>
LargeArray<T> MakeLargeArray(size_t nCount)
{
    static_assert(alignof(T) <= 4096);
    const size_t nBytes = nCount * sizeof(T);
    if (nCount != 0 && nBytes / nCount != sizeof(T))
        throw std::bad_alloc();
    void* p = mmap(nullptr, nBytes ? nBytes : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    madvise(p, nBytes, MADV_HUGEPAGE);
    // Fresh anonymous pages read as zero already, which is the value of a
    // value-initialised number, pointer or atomic of one, so their pages are
    // left untouched until used (a table of counts costs nothing before the
    // run); other types are constructed in place.
    T* pArray = static_cast<T*>(p);
    if constexpr (!ZeroPageIsValue<T>::value)
        std::uninitialized_value_construct_n(pArray, nCount);
    return LargeArray<T>(pArray, LargeArrayDeleter<T>{nCount});
}
