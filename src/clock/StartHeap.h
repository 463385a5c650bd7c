#pragma once
#include <cstddef>

// The heap through the start. Before the window maps, the start decodes,
// scales and turns the face's pictures and opens its tables: a few
// megabytes of fresh memory, each page of which would otherwise be first
// touched in a page fault of its own. Readied in one call at the start,
// used by every thread, and handed back once the face shows.
namespace StartHeap {

// Before any other thread runs. False when the pages could not be readied
// ahead (a kernel without populate): the start then faults them as it goes.
bool ready(std::size_t bytes);
// What the start left unused goes back; later large buffers are mapped and
// returned as they are freed, as glibc does by default.
void release();

} // namespace StartHeap
