#pragma once

// A small, empty file system (tmpfs) mounted on a folder for the life of the object, so a test can
// fill it and see writes fail as they do on a full disk.
//
// The mount is made in a mount namespace of the calling thread's own: no other process sees it,
// and it goes away with the process even when the process dies without unmounting. Making the
// namespace and mounting need root (CAP_SYS_ADMIN); without them `mounted` is false and `whyNot`
// says what failed. The calling thread stays in its own namespace afterwards: it holds the same
// mounts as before, apart from this one while the object lives.

#include <juce_core/juce_core.h>

#if defined (__linux__)
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <sched.h>
 #include <sys/mount.h>
 #include <unistd.h>
#endif

#include <string>
#include <vector>

class ScopedSmallVolume
{
public:
    ScopedSmallVolume (const juce::File& folderToCover, size_t bytes)
        : folder (folderToCover.getFullPathName().toStdString())
    {
       #if defined (__linux__)
        if (unshare (CLONE_NEWNS) != 0)
        {
            whyNot = std::string ("no mount namespace of its own: ") + std::strerror (errno);
            return;
        }

        // Mounts made from here on stay in this namespace.
        if (mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        {
            whyNot = std::string ("mounts cannot be made private: ") + std::strerror (errno);
            return;
        }

        const auto options = "size=" + std::to_string (bytes) + ",mode=0755";

        if (mount ("tovi-test-volume", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        {
            whyNot = std::string ("no tmpfs could be mounted: ") + std::strerror (errno);
            return;
        }

        mounted = true;
       #else
        juce::ignoreUnused (bytes);
        whyNot = "only on Linux";
       #endif
    }

    ~ScopedSmallVolume()
    {
       #if defined (__linux__)
        if (mounted)
            umount2 (folder.c_str(), MNT_DETACH);
       #endif
    }

    // Writes the file `name` in the volume until nothing more fits; true when the volume is full.
    bool fill (const std::string& name = "filler") const
    {
       #if defined (__linux__)
        const auto path = folder + "/" + name;
        const auto fd = open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        if (fd < 0)
            return false;

        const std::vector<char> chunk (512, 'x');
        auto full = false;

        for (;;)
        {
            if (write (fd, chunk.data(), chunk.size()) < 0)
            {
                full = errno == ENOSPC;
                break;
            }
        }

        close (fd);
        return full;
       #else
        juce::ignoreUnused (name);
        return false;
       #endif
    }

    bool mounted = false;
    std::string whyNot;

private:
    const std::string folder;

    ScopedSmallVolume (const ScopedSmallVolume&) = delete;
    ScopedSmallVolume& operator= (const ScopedSmallVolume&) = delete;
};
