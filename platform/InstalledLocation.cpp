#include "platform/InstalledLocation.h"

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>
 #include <link.h>
#endif

#include <cstdlib>

namespace
{
    // The file `path` names with every symbolic link on the way resolved; none when nothing is
    // there.
    juce::File resolved (const char* path)
    {
        char* real = ::realpath (path, nullptr);

        if (real == nullptr)
            return {};

        const juce::File file (juce::String::fromUTF8 (real));
        std::free (real);
        return file;
    }

    bool isNamed (const juce::File& folder, const char* name)
    {
        return folder.getFileName() == name;
    }

    // <prefix> of a bundle <prefix>/lib/<kind>/<name>.<kind>; none for a bundle elsewhere.
    juce::File prefixOfBundle (const juce::File& bundle, const char* kind)
    {
        const auto kindFolder = bundle.getParentDirectory();
        const auto lib = kindFolder.getParentDirectory();

        if (bundle.getFileExtension() == "." + juce::String (kind) && isNamed (kindFolder, kind) && isNamed (lib, "lib"))
            return lib.getParentDirectory();

        return {};
    }
}

namespace InstalledLocation
{
    juce::File runningBinary()
    {
       #if JUCE_LINUX || JUCE_BSD
        // The loaded object that holds this code. The program's own entry has no name (the C
        // library would give the name it was started by, which may be a bare name found on PATH),
        // so the program is read from /proc instead.
        static const char inThisBinary = 0;
        Dl_info info {};
        link_map* object = nullptr;
        const char* path = "/proc/self/exe";

        if (dladdr1 (&inThisBinary, &info, reinterpret_cast<void**> (&object), RTLD_DL_LINKMAP) != 0
            && object != nullptr && object->l_name != nullptr && object->l_name[0] != '\0')
            path = object->l_name;

        return resolved (path);
       #else
        return juce::File::getSpecialLocation (juce::File::currentApplicationFile);
       #endif
    }

    juce::File prefixOf (const juce::File& location)
    {
        if (location == juce::File())
            return {};

        auto file = resolved (location.getFullPathName().toRawUTF8());

        if (file == juce::File())
            file = location;

        // A VST3 bundle, or its binary in <bundle>/Contents/<architecture>/.
        const auto contents = file.getParentDirectory().getParentDirectory();
        const auto vst3Bundle = isNamed (contents, "Contents") ? contents.getParentDirectory() : file;

        // An LV2 bundle, or its binary directly inside it.
        const auto lv2Bundle = file.getFileExtension() == ".lv2" ? file : file.getParentDirectory();

        for (const auto& prefix : { prefixOfBundle (vst3Bundle, "vst3"), prefixOfBundle (lv2Bundle, "lv2") })
            if (prefix != juce::File())
                return prefix;

        // A program in <prefix>/bin.
        if (isNamed (file.getParentDirectory(), "bin"))
            return file.getParentDirectory().getParentDirectory();

        return {};
    }
}
