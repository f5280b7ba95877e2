// The safe writer: a file is either replaced by exactly the new bytes or left as it was, and no
// temporary file stays behind.

#include "presets/SafeFileWriter.h"
#include "tests/presets/PresetTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace PresetTestFiles;

TEST (SafeFileWriter, WritesExactlyTheGivenBytes)
{
    TempFolder temp;

    struct Case { const char* what; juce::MemoryBlock old; juce::MemoryBlock bytes; };

    // The cases cover a missing target, a longer and a shorter old file (leftover tail bytes or a
    // cut result would show), empty new content and a 200000-byte write.
    const Case cases[] = {
        { "a new file", {}, payload (1, 65) },
        { "over a longer file", payload (9, 5000), payload (1, 65) },
        { "over a shorter file", payload (9, 3), payload (1, 65) },
        { "an empty file over a file", payload (9, 10), {} },
        { "a large file", {}, payload (3, 200000) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case writes into its own folder named after the case, so listing that folder
        // afterwards shows that only the target remains and no temporary file is left beside it.
        const auto folder = temp / c.what;
        const auto target = folder.getChildFile ("target.bin");
        folder.createDirectory();

        // An empty old block means the target starts absent, so the new-file and large-file cases
        // begin with no file.
        if (! c.old.isEmpty())
            writeFile (target, c.old);

        EXPECT_TRUE (SafeFileWriter::replaceFile (target, c.bytes));
        EXPECT_TRUE (target.existsAsFile());
        EXPECT_EQ (readBytes (target), bytesOf (c.bytes));
        EXPECT_EQ (childNames (folder), (std::vector<std::string> { "target.bin" }));
    }
}

TEST (SafeFileWriter, ASymbolicLinkIsReplacedAndItsTargetKept)
{
    TempFolder temp;
    const auto original = temp / "original.bin";
    writeFile (original, payload (9, 20));
    const auto link = temp / "link.bin";
    ASSERT_TRUE (original.createSymbolicLink (link, false));

    // The writer must put a plain file where the link was instead of writing through it, so the
    // original keeps its 20 bytes.
    EXPECT_TRUE (SafeFileWriter::replaceFile (link, payload (1, 8)));
    EXPECT_FALSE (link.isSymbolicLink());
    EXPECT_EQ (readBytes (link), bytesOf (payload (1, 8)));
    EXPECT_EQ (readBytes (original), bytesOf (payload (9, 20)));
}

TEST (SafeFileWriter, AFailedWriteLeavesEverythingAsItWas)
{
    TempFolder temp;
    const auto folder = temp / "folder";
    const auto target = folder.getChildFile ("target.bin");
    writeFile (target, payload (9, 300));
    writeFile (folder.getChildFile ("Sub/inside.bin"), payload (5, 5));
    folder.getChildFile ("Empty").createDirectory();
    // The snapshot holds every path and file content below the temporary folder, so each later
    // comparison catches a changed, added or leftover file.
    const auto before = snapshot (temp.path());

    {
        const ScopedFileSizeLimit limit (32);   // writes come up short, as on a full disk
        // Without the limit both writes would succeed and prove nothing, so the test stops here.
        ASSERT_TRUE (limit.applied);
        // 65 bytes exceed the 32-byte limit, so both replacing an existing file and creating a new
        // one must fail.
        EXPECT_FALSE (SafeFileWriter::replaceFile (target, payload (1, 65)));
        EXPECT_FALSE (SafeFileWriter::replaceFile (folder.getChildFile ("new.bin"), payload (1, 65)));
    }

    // The limit has ended at the closing brace, so reading the files for this snapshot is not
    // limited.
    EXPECT_EQ (snapshot (temp.path()), before);

    struct Case { const char* what; juce::File target; };

    // Each target fails for its own reason: a folder in the file's place, a missing parent, a file
    // as parent, a 300-character name, or a File with no path.
    const Case cases[] = {
        { "a folder in the target's place", folder.getChildFile ("Sub") },
        { "an empty folder in the target's place", folder.getChildFile ("Empty") },
        { "a missing folder", folder.getChildFile ("Missing/target.bin") },
        { "a file in the folder's place", target.getChildFile ("target.bin") },
        { "a name too long for the file system", folder.getChildFile (juce::String::repeatedString ("n", 300)) },
        { "no file at all", juce::File() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (SafeFileWriter::replaceFile (c.target, payload (1, 65)));
        EXPECT_EQ (snapshot (temp.path()), before);
    }
}

TEST (SafeFileWriter, AReadOnlyFolderLeavesTheOldFile)
{
    runAsUnprivilegedUser ([]
    {
        TempFolder temp;
        const auto folder = temp / "folder";
        const auto target = folder.getChildFile ("target.bin");
        writeFile (target, payload (9, 300));
        const auto before = snapshot (temp.path());

        // With mode 0555 nothing can be created, renamed or deleted in the folder, but the old
        // target stays readable.
        ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);
        EXPECT_FALSE (SafeFileWriter::replaceFile (target, payload (1, 65)));
        // Write permission comes back before the snapshot and before the temporary folder is
        // cleaned up.
        ASSERT_EQ (chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);

        EXPECT_EQ (snapshot (temp.path()), before);
    });
}
