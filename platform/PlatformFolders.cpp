#include "platform/PlatformFolders.h"

#include <cstdlib>

namespace
{
    juce::String environment (const char* name)
    {
        const char* value = std::getenv (name);
        return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
    }
}

namespace PlatformFolders
{
    juce::File userApplicationSupportFor (const juce::String& xdgDataHome, const juce::File& home)
    {
        // Relative values are invalid by the XDG rules and are ignored.
        if (juce::File::isAbsolutePath (xdgDataHome))
            return juce::File (xdgDataHome);

        return home.getChildFile (".local").getChildFile ("share");
    }

    juce::File machineApplicationSupportFor (const juce::String& xdgDataDirs, const juce::String& makerFolderName)
    {
        juce::StringArray candidates;

        for (const auto& entry : juce::StringArray::fromTokens (xdgDataDirs, ":", ""))
            if (juce::File::isAbsolutePath (entry))
                candidates.add (entry);

        if (candidates.isEmpty())
            candidates.addArray ({ "/usr/local/share", "/usr/share" });

        for (const auto& candidate : candidates)
            if (juce::File (candidate).getChildFile (makerFolderName).isDirectory())
                return juce::File (candidate);

        return juce::File (candidates[0]);
    }

    juce::File bundleResourcesFor (const juce::File& runningBinary)
    {
       #if JUCE_MAC
        // The running file is the bundle itself.
        return runningBinary.getChildFile ("Contents").getChildFile ("Resources");
       #else
        // The binary sits in <bundle>/Contents/<architecture>/.
        return runningBinary.getParentDirectory().getParentDirectory().getChildFile ("Resources");
       #endif
    }

    juce::File userApplicationSupport()
    {
       #if JUCE_MAC
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("Application Support");
       #else
        return userApplicationSupportFor (environment ("XDG_DATA_HOME"),
                                          juce::File::getSpecialLocation (juce::File::userHomeDirectory));
       #endif
    }

    juce::File machineApplicationSupport ([[maybe_unused]] const juce::String& makerFolderName)
    {
       #if JUCE_MAC
        return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                   .getChildFile ("Application Support");
       #else
        return machineApplicationSupportFor (environment ("XDG_DATA_DIRS"), makerFolderName);
       #endif
    }

    juce::File bundleResources()
    {
        return bundleResourcesFor (juce::File::getSpecialLocation (juce::File::currentApplicationFile));
    }
}
