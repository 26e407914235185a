#pragma once

// Marks a function that every audio block runs. At short blocks the instructions of the block's whole path compete
// for the processor's instruction caches: GCC places the functions so marked side by side (its ".text.hot"
// sections, which the link keeps together), so that the path spans as few cache lines as it can. Other compilers
// take it as a hint or not at all.
#if defined(__GNUC__)
#define PELLAM_BLOCK_PATH __attribute__((hot))
#else
#define PELLAM_BLOCK_PATH
#endif
