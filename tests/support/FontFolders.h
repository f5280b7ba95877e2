#pragma once

#include "tests/support/ProcessRun.h"

#include <juce_core/juce_core.h>

// Font folders for tests and benchmarks that change what fonts a process sees.
namespace FontFolders
{
    // Has fontconfig's fc-cache describe `folder` (and its sub-folders) in a cache below
    // `cacheHome`/fontconfig, where fontconfig finds it for a process whose XDG_CACHE_HOME is
    // `cacheHome`, as a desktop's font installer would. It runs on a configuration of its own
    // that names only that folder and that cache folder, so the system's caches are never
    // written. False (with fc-cache's output in `output`) when it fails.
    inline bool cacheFolder (const juce::File& folder, const juce::File& cacheHome, juce::String& output)
    {
        const auto cacheFolder = cacheHome.getChildFile ("fontconfig");
        const auto configuration = cacheHome.getChildFile ("fc-cache.conf");
        cacheFolder.createDirectory();

        juce::XmlElement config ("fontconfig");
        config.createNewChildElement ("dir")->addTextElement (folder.getFullPathName());
        config.createNewChildElement ("cachedir")->addTextElement (cacheFolder.getFullPathName());

        if (! configuration.replaceWithText (config.toString(), false, false, "\n"))
            return false;

        const auto run = runProcess ({ "env", "FONTCONFIG_FILE=" + configuration.getFullPathName(),
                                       "fc-cache", folder.getFullPathName() });
        output = run.output;
        return run.exitCode == 0;
    }
}
