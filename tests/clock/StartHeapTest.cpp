#include "StartHeap.h"

#include "Sanitizer.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr std::size_t kPicture = 2 * 1024 * 1024;

// The compiler drops a buffer nothing reads, and its allocation with it.
void keep(void *buffer) { asm volatile("" : : "r"(buffer) : "memory"); }

long picturePages() { return long(kPicture / std::size_t(sysconf(_SC_PAGESIZE))); }

// Page faults of the calling thread while a picture's buffer is
// allocated, filled and freed.
long faultsForAPicture()
{
    rusage before{}, after{};
    getrusage(RUSAGE_THREAD, &before);
    auto *buffer = static_cast<char *>(std::malloc(kPicture));
    std::memset(buffer, 1, kPicture);
    keep(buffer);
    std::free(buffer);
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}

long faultsForAPictureOnAnotherThread()
{
    long faults = 0;
    std::thread([&faults] { faults = faultsForAPicture(); }).join();
    return faults;
}

} // namespace

// The start decodes pictures on the main thread and on the one that opens
// the tables ahead: both take pages readied in one call, and what is left
// goes back once the face shows.
TEST(StartHeap, ThePicturesOfTheStartOnAnyThreadUseReadiedPagesWhichGoBackAfterIt)
{
#ifdef ZC_ASAN
    GTEST_SKIP() << "the sanitizer's allocator keeps a heap of its own";
#endif
    if (!StartHeap::ready(3 * kPicture))
        GTEST_SKIP() << "this kernel cannot ready pages ahead";
    EXPECT_LT(faultsForAPicture(), picturePages() / 16);
    EXPECT_LT(faultsForAPictureOnAnotherThread(), picturePages() / 16) << "the other thread has a heap of its own";

    const std::size_t heapBefore = mallinfo2().arena;
    StartHeap::release();
    EXPECT_LE(mallinfo2().arena + 2 * kPicture, heapBefore) << "the unused pages were kept";
    // A picture after the start has pages of its own, given back when it is freed.
    const std::size_t mappedBefore = mallinfo2().hblks;
    void *later = std::malloc(kPicture);
    keep(later);
    EXPECT_EQ(mallinfo2().hblks, mappedBefore + 1);
    std::free(later);
}
