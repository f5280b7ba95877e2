#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

#if JUCE_LINUX
 #include <sys/mman.h>
 #include <unistd.h>

 #ifndef MADV_POPULATE_WRITE
  #define MADV_POPULATE_WRITE 23   // Linux 5.14 and later
 #endif
#endif

// Large pictures with their memory put in place in one call.
//
// Every page of fresh memory costs a trap into the kernel on its first write. On a virtual machine
// that keeps its guest's page tables in software each trap costs tens of microseconds, and the
// pictures of one editor span a few thousand pages: tens of milliseconds of an editor's opening
// went there. Asking the kernel for all pages of a picture at once does the same work without the
// traps (there, about a fifteenth of the time; everywhere a little less). Memory that is already
// in place (reused by the allocator) costs next to nothing to ask for again.
namespace PopulatedImage
{
    // Pictures from this many bytes of pixels up are worth it.
    constexpr size_t smallestSize = 64 * 1024;

    // Puts in place every whole page of the given memory that is not yet (writable and private to
    // the process). Nothing where the system cannot (older kernels): the pages then come one at a
    // time as before.
    inline void populate ([[maybe_unused]] void* data, [[maybe_unused]] size_t bytes) noexcept
    {
       #if JUCE_LINUX
        if (data == nullptr || bytes < smallestSize)
            return;

        const auto page = (uintptr_t) sysconf (_SC_PAGESIZE);
        const auto start = ((uintptr_t) data + page - 1) / page * page;
        const auto end = ((uintptr_t) data + bytes) / page * page;

        if (end > start)
            madvise (reinterpret_cast<void*> (start), end - start, MADV_POPULATE_WRITE);
       #endif
    }

    // A JUCE image, as juce::Image (format, width, height, clearImage) makes it (the platform's
    // native type), with its pixel memory populated when it is large.
    inline juce::Image create (juce::Image::PixelFormat format, int width, int height, bool clearImage)
    {
        juce::Image image (format, width, height, clearImage);

        if (image.isValid())
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            populate (pixels.data, pixels.size);
        }

        return image;
    }
}
