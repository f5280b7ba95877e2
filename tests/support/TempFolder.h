#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <unistd.h>

// A fresh folder below the system's temporary folder, deleted with everything in it when the
// object goes away.
//
// ctest runs many test processes at once: the folder is made with one mkdir under a name no
// other process picks (process id and a random number), so two processes never share a folder.
class TempFolder
{
public:
    TempFolder() : folder (createUniqueFolder()) {}

    ~TempFolder() { folder.deleteRecursively(); }

    juce::File operator/ (const juce::String& relativePath) const { return folder.getChildFile (relativePath); }
    const juce::File& path() const { return folder; }

private:
    static juce::File createUniqueFolder()
    {
        const auto parent = juce::File::getSpecialLocation (juce::File::tempDirectory);
        juce::Random random;
        juce::File candidate;

        // A folder that cannot be made at all shows up as failing file operations in the test.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            candidate = parent.getChildFile ("tovi-test-" + juce::String ((int) ::getpid()) + "-"
                                             + juce::String::toHexString (random.nextInt64()));
            if (::mkdir (candidate.getFullPathName().toRawUTF8(), 0700) == 0)
                break;
        }

        return candidate;
    }

    juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (TempFolder)
};
