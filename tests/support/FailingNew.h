// Allocations that fail on purpose, as they do once the address space is
// spent: the program's operator new, replaced. Include this header in one
// file of a test program only.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// While not zero, every allocation of at least that many bytes fails; on
// every thread but the spared one (0: none spared).
inline std::atomic<size_t> s_nFailAllocationsFrom{0};
inline std::atomic<DWORD> s_dwSparedThread{0};

// Not inlined: the compiler would take malloc and free met across a test's
// new and delete for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t nSize)
{
    const size_t limit = s_nFailAllocationsFrom.load();
    if (limit && nSize >= limit && ::GetCurrentThreadId() != s_dwSparedThread.load())
        throw std::bad_alloc();
    if (void* p = std::malloc(nSize ? nSize : 1))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

// Allocations fail while it lives.
class FailingAllocations {
public:
    explicit FailingAllocations(size_t nFrom, DWORD dwSparedThread = 0)
    {
        s_dwSparedThread.store(dwSparedThread);
        s_nFailAllocationsFrom.store(nFrom);
    }
    ~FailingAllocations() { s_nFailAllocationsFrom.store(0); }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
