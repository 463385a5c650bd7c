#include "StartHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// glibc's own defaults, restored after the start.
constexpr int kDefaultThreshold = 128 * 1024;

} // namespace

namespace StartHeap {

bool ready(std::size_t bytes)
{
    // One arena: the tables and pictures the start prepares on another
    // thread come from the readied heap too, and a program this quiet has
    // no use for an arena per thread.
    mallopt(M_ARENA_MAX, 1);
    // Pictures are hundreds of kilobytes: each would otherwise get fresh
    // pages of its own mapping, and freed ones would go straight back.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    auto *block = static_cast<char *>(std::malloc(bytes));
    if (!block)
        return false;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto first = (std::uintptr_t(block) + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t(block) + bytes) & ~(page - 1);
    bool populated = false;
#ifdef MADV_POPULATE_WRITE
    populated = end > first && madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE) == 0;
#endif
    // Freed at the top of the heap, the block stays there for what follows.
    std::free(block);
    return populated;
}

void release()
{
    mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
    mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
    malloc_trim(0);
}

} // namespace StartHeap
