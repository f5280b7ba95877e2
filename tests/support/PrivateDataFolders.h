#pragma once

#include "tests/support/TempFolder.h"

#include <cstdlib>

// Points the product's data folders (the user's and the machine's) at empty folders of a private
// temporary folder for the life of the object, so no test reads or writes the real user's or
// machine's data.
class PrivateDataFolders
{
public:
    PrivateDataFolders()
    {
        const auto userData = root / "user-data";
        const auto machineData = root / "machine-data";
        userData.createDirectory();
        machineData.createDirectory();
        setenv ("XDG_DATA_HOME", userData.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_DIRS", machineData.getFullPathName().toRawUTF8(), 1);
    }

private:
    const TempFolder root;
};
