#pragma once

#include <juce_core/juce_core.h>

// The folder of the running test program in the build tree. Tests leave what a person looks at
// afterwards (screenshots) there: each test folder's pictures beside its program.
inline juce::File testOutputFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}
