#pragma once

#include <juce_core/juce_core.h>

// Where a binary of the product is installed, so that it finds the machine-wide data installed
// with it in <prefix>/share, whatever the prefix (/usr, /usr/local, /opt/tovi ...).
//
// The install puts each binary at a fixed place below the prefix:
//
//   <prefix>/lib/vst3/<name>.vst3/Contents/<architecture>/<name>.so   the VST3 plug-in
//   <prefix>/lib/lv2/<name>.lv2/<name>.so                             the LV2 plug-in
//   <prefix>/bin/<program>                                            the standalone app, tovi-render
//
// A binary anywhere else (a build folder, a bundle copied into ~/.vst3) has no prefix. Symbolic
// links are followed first, so a bundle linked into a host's folder finds the data of the install
// it links to.
namespace InstalledLocation
{
    // The file of the binary this code runs in: the plug-in's shared object inside a host, the
    // program's executable otherwise (whatever name it was started by), links resolved.
    juce::File runningBinary();

    // The prefix `location` is installed under: `location` is one of the binaries above or a
    // plug-in bundle itself (<prefix>/lib/vst3/<name>.vst3). None (an empty File) when it lies
    // elsewhere.
    juce::File prefixOf (const juce::File& location);
}
