#include "platform/HBProductFolders.h"

#include "platform/PlatformFolders.h"

HBProductFolders::HBProductFolders (const juce::String& product, const char* groupId)
    : HBProductFolders (product, groupId,
                        PlatformFolders::userApplicationSupport(),
                        PlatformFolders::machineApplicationSupport (makerFolderName))
{
}

HBProductFolders::HBProductFolders (const juce::String& product, const char* groupId,
                                    const juce::File& userApplicationSupport,
                                    const juce::File& machineApplicationSupport)
    : appGroupId (groupId),
      resourcesFolder (PlatformFolders::bundleResources()),
      productName (product)
{
    // Failures to create are not reported: the product then runs on its defaults.
    const auto userMaker = userApplicationSupport.getChildFile (makerFolderName);

    if (! userMaker.exists())
        userMaker.createDirectory();

    userFolder = userMaker.getChildFile (productName);

    if (! userFolder.exists())
        userFolder.createDirectory();

    // A machine without the maker's folder has no factory content; the missing maker folder stays
    // the shared folder so that nothing is found below it.
    sharedFolder = machineApplicationSupport.getChildFile (makerFolderName);

    if (sharedFolder.exists())
        sharedFolder = sharedFolder.getChildFile (productName);
}
