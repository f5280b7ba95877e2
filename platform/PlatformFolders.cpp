/*
 * Finds the user's and the machine's data folders. Each public function reads the environment or
 * JUCE's special locations and passes the values to a pure *For function, so the rules can be
 * tested without touching the process's environment. On Linux the machine folders are the running
 * binary's install prefix, found through InstalledLocation, followed by the XDG list.
 * machineApplicationSupport then picks the first of those folders that already holds the maker's
 * folder.
 */
#include "platform/PlatformFolders.h"

#include "platform/InstalledLocation.h"

#include <cstdlib>

namespace
{
    // An unset variable and one set to an empty value both give an empty string, which is not an
    // absolute path, so the callers ignore it.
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

    // Example: prefix /opt/x and XDG_DATA_DIRS "/usr/share:rel:/opt/x/share" give /opt/x/share,
    // /usr/share. The relative entry is dropped, and the prefix's share folder is not added a
    // second time.
    juce::Array<juce::File> machineApplicationSupportFoldersFor (const juce::File& installPrefix, const juce::String& xdgDataDirs)
    {
        juce::Array<juce::File> xdgFolders;

        // Relative entries are invalid by the XDG rules and are ignored.
        for (const auto& entry : juce::StringArray::fromTokens (xdgDataDirs, ":", ""))
            if (juce::File::isAbsolutePath (entry))
                xdgFolders.add (juce::File (entry));

        // The fallback applies both when the variable is unset and when every entry in it was
        // relative.
        if (xdgFolders.isEmpty())
            xdgFolders.addArray ({ juce::File ("/usr/local/share"), juce::File ("/usr/share") });

        juce::Array<juce::File> folders;

        // An empty File means no prefix (a binary outside the install layout), and then only the
        // XDG folders are searched.
        if (installPrefix != juce::File())
            folders.add (installPrefix.getChildFile ("share"));

        for (const auto& folder : xdgFolders)
            folders.addIfNotAlreadyThere (folder);

        return folders;
    }

    juce::Array<juce::File> machineApplicationSupportFolders ([[maybe_unused]] const juce::File& binary)
    {
       #if JUCE_MAC
        return { juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile ("Application Support") };
       #else
        return machineApplicationSupportFoldersFor (InstalledLocation::prefixOf (binary), environment ("XDG_DATA_DIRS"));
       #endif
    }

    // Returns an empty File only when `folders` is empty. Otherwise it returns a folder whether or
    // not the maker's folder exists there, so that folder may still be absent.
    juce::File machineApplicationSupportIn (const juce::Array<juce::File>& folders, const juce::String& makerFolderName)
    {
        for (const auto& folder : folders)
            if (folder.getChildFile (makerFolderName).isDirectory())
                return folder;

        return folders.isEmpty() ? juce::File() : folders.getFirst();
    }

    juce::File machineApplicationSupport (const juce::String& makerFolderName)
    {
        // runningBinary resolves symbolic links, so a bundle linked into a host's folder is judged
        // by where its target lies.
        return machineApplicationSupportIn (machineApplicationSupportFolders (InstalledLocation::runningBinary()), makerFolderName);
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

    juce::File bundleResources()
    {
        return bundleResourcesFor (juce::File::getSpecialLocation (juce::File::currentApplicationFile));
    }
}
