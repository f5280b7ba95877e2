// The preset library on real folder trees: categories and presets found on disk, display names,
// sort order, selection, stepping, reading and saving.

#include "presets/PathOrder.h"
#include "presets/PresetLibrary.h"
#include "presets/SafeFileWriter.h"
#include "tests/presets/PresetTestFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace PresetTestFiles;

namespace
{
    // Collects a category's display names in list order as std::string, so gtest can compare a
    // whole category with a vector literal and print both sides when they differ.
    std::vector<std::string> presetNames (const PresetCategory& category)
    {
        std::vector<std::string> names;

        for (const auto& preset : category.presets)
            names.push_back (preset.name.toStdString());

        return names;
    }

    // Collects category names in the library's order. After a rescan the user root is always last,
    // so every expectation built from this ends with "User Presets".
    std::vector<std::string> categoryNames (const PresetLibrary& library)
    {
        std::vector<std::string> names;

        for (const auto& category : library.categories)
            names.push_back (category.name.toStdString());

        return names;
    }

    // Every field of an entry, so two entries compare in one readable line.
    std::string describe (const PresetEntry& entry)
    {
        // One test compares this text verbatim, for example "valid 'Mix v1.2' at 0/0 user <path>",
        // so any change to the format must be made to that expectation too.
        return (juce::String (entry.valid ? "valid" : "invalid") + " '" + entry.name + "' at "
                + juce::String (entry.categoryIndex) + "/" + juce::String (entry.presetIndex)
                + (entry.isUser ? " user " : " factory ") + entry.path).toStdString();
    }

    // Everything the library lists, for "nothing changed" checks.
    std::string describe (const PresetLibrary& library)
    {
        // The current entry comes first, so a "nothing changed" check also catches a changed
        // selection. Each category is then listed with its index, name, folder and kind, with its
        // presets indented below it.
        std::string text = "current: " + describe (library.current) + "\n";

        for (const auto& category : library.categories)
        {
            text += (juce::String (category.index) + " '" + category.name + "' " + category.folder
                     + (category.isUser ? " user\n" : " factory\n")).toStdString();

            for (const auto& preset : category.presets)
                text += "  " + describe (preset) + "\n";
        }

        return text;
    }

    // The data folders of one library: the user's and the machine's application-data folders, with
    // the machine-wide maker folder present unless told otherwise.
    struct PresetTree
    {
        // Creates both base folders. The factory and user preset folders are not created here;
        // each test makes them, or writes files into them, as it needs. Passing false leaves out
        // the machine-wide product folder, which gives a library with no factory tree at all.
        explicit PresetTree (bool withMachineFolder = true)
        {
            userBase.createDirectory();
            machineBase.createDirectory();

            if (withMachineFolder)
                machineBase.getChildFile ("Hollbrink/Tovi").createDirectory();
        }

        // Gives the factory presets folder, or a path below it, without creating anything on disk.
        juce::File factory (const juce::String& relativePath = {}) const
        {
            return below (machineBase.getChildFile ("Hollbrink/Tovi/Factory Presets"), relativePath);
        }

        // Gives the user presets folder, or a path below it, without creating anything. With no
        // argument it is the folder that userPresetsFolder() is expected to return.
        juce::File user (const juce::String& relativePath = {}) const
        {
            return below (userBase.getChildFile ("Hollbrink/Tovi/User Presets"), relativePath);
        }

        // The path is joined by hand: File::getChildFile would take a relative path starting
        // with "~" for a path in a home folder.
        static juce::File below (const juce::File& folder, const juce::String& relativePath)
        {
            // An empty relative path returns the folder itself. Any other path is a plain string
            // join, so "~_Tilde/01_A.tovipreset" stays below the folder.
            return relativePath.isEmpty() ? folder : juce::File (folder.getFullPathName() + "/" + relativePath);
        }

        // Builds a library over the two bases and rescans it before returning it. The result
        // therefore lists categories but has no valid current preset.
        PresetLibrary scanned() const
        {
            PresetLibrary library (userBase, machineBase);
            library.rescan();
            return library;
        }

        // Declared before userBase and machineBase because their initialisers use it. Members are
        // initialised in declaration order, so moving this line below them would read an
        // unconstructed folder.
        TempFolder temp;
        const juce::File userBase = temp / "user";
        const juce::File machineBase = temp / "machine";
    };

    // Gives the index of the last category, which is the user root after a rescan. For example,
    // three categories give 2. The tests call it only on scanned libraries, and a scan always adds
    // the root.
    int userRoot (const PresetLibrary& library)
    {
        return library.categories.size() - 1;
    }

    // Names a user preset may or may not have. A preset is saved as the file "<name>.tovipreset"
    // in the "User Presets" folder, so only a plain file name, which keeps the file inside that
    // folder, is acceptable.
    struct PresetNameCase
    {
        juce::String name;
        // Whether isAcceptablePresetName must accept the name, and whether savePreset must write a
        // file for it.
        bool acceptable;
    };

    // One table serves the name check and two saving tests, so a name added here is checked by all
    // three.
    std::vector<PresetNameCase> presetNameCases()
    {
        // Turns a code point such as 0x01 or 0x80 into a one-character string that can be joined
        // with other text.
        const auto character = [] (juce::juce_wchar c) { return juce::String::charToString (c); };

        return {
            // Empty, the folder itself and its parent.
            { "", false }, { ".", false }, { "..", false },
            // Paths, with either separator.
            { "../Escape", false }, { "../Night", false }, { "../../../Escape", false }, { "a/b", false },
            { "Sub/Night", false }, { "/tmp/x", false }, { "/tmp/Night", false }, { "a\\b", false },
            { "..\\x", false }, { "..\\Night", false },
            // Control characters.
            { "tab\there", false }, { "new\nline", false }, { "\r", false }, { character (0x01), false },
            { "x" + character (0x1f), false }, { "del" + character (0x7f), false },
            // Unusual but plain: a home folder's sign, full stops, spaces, anything beyond ASCII.
            { "Night", true }, { "~", true }, { "~root", true }, { "..Night", true }, { "Night.", true },
            { "...", true }, { " Night ", true }, { ".hidden", true }, { "Mix v1.2", true },
            { juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbc" "n \xe2\x9c\x93")), true },
            { "Low" + character (0x80), true },
        };
    }

    // Runs `body` with the process's working folder set to `folder`, so that a file written at a
    // relative path lands where a test can see it.
    template <typename Body>
    void inWorkingFolder (const juce::File& folder, Body&& body)
    {
        // The previous folder is restored after the body. A fatal gtest assertion inside the body
        // returns only from the lambda, so the restore still runs.
        const auto previous = juce::File::getCurrentWorkingDirectory();
        // Created first because changing into a folder that does not exist fails.
        folder.createDirectory();
        folder.setAsCurrentWorkingDirectory();
        body();
        previous.setAsCurrentWorkingDirectory();
    }
}

//==============================================================================
TEST (PresetLibraryNames, DisplayNamesComeFromFileAndFolderNames)
{
    // text is the file or folder name, keepPrefix asks makeDisplayName to keep everything before
    // the first underscore, and expected is the display name.
    struct Case { const char* text; bool keepPrefix; const char* expected; };

    // Without keepPrefix, everything up to the first underscore is dropped and so is the part
    // after the last full stop. For example, "a.b_c.d" loses "a.b_" and ".d" and gives "c". A name
    // with no underscore gives "Unknown name", and "Pad_" gives "" because nothing follows the
    // underscore. With keepPrefix, only the extension goes, so ".hidden" gives "".
    const Case cases[] = {
        { "01_General", false, "General" },
        { "General", false, "Unknown name" },
        { "Default.tovipreset", false, "Unknown name" },
        { "01_Default.tovipreset", false, "Default" },
        { "02_Wide_Room", false, "Wide_Room" },
        { "01__Pad", false, "_Pad" },
        { "_", false, "" },
        { "Pad_", false, "" },
        { "a.b_c.d", false, "c" },
        { "01_Mix v1.2.tovipreset", false, "Mix v1.2" },
        { "Mix v1.2.tovipreset", true, "Mix v1.2" },
        { "01_Pad.tovipreset", true, "01_Pad" },
        { "Folder", true, "Folder" },
        { ".hidden", true, "" },
        { "", true, "" },
        { "", false, "Unknown name" },
    };

    for (const auto& c : cases)
    {
        // Labels each failure with its case, since every failure in the loop would otherwise
        // report the same line.
        SCOPED_TRACE (std::string (c.text) + (c.keepPrefix ? ", keeping the prefix" : ""));
        EXPECT_EQ (PresetLibrary::makeDisplayName (c.text, c.keepPrefix), c.expected);
    }
}

TEST (PresetLibraryNames, OnlyPlainFileNamesNamePresets)
{
    for (const auto& c : presetNameCases())
        EXPECT_EQ (PresetLibrary::isAcceptablePresetName (c.name), c.acceptable) << c.name.quoted();
}

//==============================================================================
// The folders, the extension and the header a library works by are part of the plug-in's identity,
// checked through the built bundle (tests/host/PluginIdentity.h).
TEST (PresetLibraryScan, ConstructionScansNothing)
{
    PresetTree tree;
    // Written before construction, so an empty list shows that the constructor did not look at the
    // disk.
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));

    const PresetLibrary library (tree.userBase, tree.machineBase);
    EXPECT_FALSE (library.current.valid);
    EXPECT_TRUE (library.categories.isEmpty());
    // The user presets folder is resolved from the bases alone, without any scan.
    EXPECT_EQ (library.userPresetsFolder(), tree.user());
    EXPECT_STREQ (library.folders.appGroupId, PresetLibrary::appGroupId);

    // Folders another object resolved take the library's app-group identifier.
    const HBProductFolders resolved ("Tovi", "group.other", tree.userBase, tree.machineBase);
    const PresetLibrary fromResolved (resolved);
    EXPECT_STREQ (fromResolved.folders.appGroupId, PresetLibrary::appGroupId);
    EXPECT_EQ (fromResolved.userPresetsFolder(), tree.user());
    EXPECT_TRUE (fromResolved.categories.isEmpty());

    // The default constructor uses the operating system's folders (the test runner points
    // XDG_DATA_HOME at a private folder).
    const PresetLibrary systemLibrary;
    // Compared against XDG_DATA_HOME joined with the product folder, so this check depends on the
    // runner having set that variable.
    EXPECT_EQ (systemLibrary.folders.userFolder, juce::File (std::getenv ("XDG_DATA_HOME")).getChildFile ("Hollbrink/Tovi"));
    EXPECT_STREQ (systemLibrary.folders.appGroupId, PresetLibrary::appGroupId);
    EXPECT_TRUE (systemLibrary.categories.isEmpty());
}

TEST (PresetLibraryScan, CategoriesAreFactoryFoldersThenUserFoldersThenTheUserRoot)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"), 1);
    writePreset (tree.factory ("01_General/Default.tovipreset"), 2);
    // A file with another extension, or with the extension followed by ".bak", is not listed. A
    // folder named like a preset is not listed either.
    writePreset (tree.factory ("01_General/notes.txt"), 3);
    writePreset (tree.factory ("01_General/03_Old.tovipreset.bak"), 4);
    tree.factory ("01_General/04_Folder.tovipreset").createDirectory();
    // A folder without a prefix becomes the category "Unknown name", yet its prefixed preset is
    // still listed as "Soft".
    writePreset (tree.factory ("General/02_Soft.tovipreset"), 5);
    // A preset lying directly in the factory folder belongs to no category and is not listed.
    writePreset (tree.factory ("02_Loose.tovipreset"), 6);                  // not inside a category
    writePreset (tree.user ("05_Mine/01_Warm.tovipreset"), 7);
    // Only one level of sub-folders is scanned, so this file is not listed and "Deeper" is not a
    // category.
    writePreset (tree.user ("05_Mine/Deeper/01_Deep.tovipreset"), 8);      // too deep
    writePreset (tree.user ("Night.tovipreset"), 9);
    // Hidden entries are not skipped. ".01_Hidden.tovipreset" appears in the root under its whole
    // name, and ".hidden_folder" becomes the category "folder", its display name after the
    // underscore.
    writePreset (tree.user (".01_Hidden.tovipreset"), 10);
    tree.user (".hidden_folder").createDirectory();

    auto library = tree.scanned();

    // The order is factory folders first, then user sub-folders, then the user root last. "folder"
    // comes before "Mine" only because user sub-folders sort by folder name.
    EXPECT_EQ (categoryNames (library), (std::vector<std::string> { "General", "Unknown name", "folder", "Mine", "User Presets" }));

    // The folder field is relative: factory categories are given relative to the factory presets
    // folder, and user categories carry the "User Presets" prefix.
    const struct { const char* folder; bool isUser; std::vector<std::string> presets; } expected[] = {
        { "01_General", false, { "Default", "Unknown name" } },
        { "General", false, { "Soft" } },
        { "User Presets/.hidden_folder", true, {} },
        { "User Presets/05_Mine", true, { "Warm" } },          // prefixes dropped during a rescan
        { "User Presets", true, { ".01_Hidden", "Night" } },   // the root keeps whole file names
    };

    // Stops the test here so the loop below never indexes past the list.
    ASSERT_EQ (library.categories.size(), 5);

    for (int c = 0; c < 5; ++c)
    {
        SCOPED_TRACE ("category " + std::to_string (c));
        const auto& category = library.categories.getReference (c);
        // The invariants held by every entry: a category's index equals its position, a preset's
        // presetIndex and categoryIndex match where it is listed, it inherits isUser from its
        // category, and its file lies in folderOf(category).
        EXPECT_EQ (category.index, c);
        EXPECT_EQ (category.folder, expected[c].folder);
        EXPECT_EQ (category.isUser, expected[c].isUser);
        EXPECT_EQ (presetNames (category), expected[c].presets);

        for (int p = 0; p < category.presets.size(); ++p)
        {
            const auto& preset = category.presets.getReference (p);
            EXPECT_TRUE (preset.valid);
            EXPECT_EQ (preset.presetIndex, p);
            EXPECT_EQ (preset.categoryIndex, c);
            EXPECT_EQ (preset.isUser, category.isUser);
            EXPECT_EQ (juce::File (preset.path).getParentDirectory(), library.folderOf (category));
        }
    }

    EXPECT_EQ (library.categories[0].presets[0].path, tree.factory ("01_General/01_Default.tovipreset").getFullPathName());
    EXPECT_EQ (library.categories[4].presets[1].path, tree.user ("Night.tovipreset").getFullPathName());

    // A user category rescanned alone keeps whole file names unless told to strip prefixes; a
    // factory category always strips them.
    EXPECT_TRUE (library.scanCategory (3, false));
    EXPECT_EQ (presetNames (library.categories[3]), (std::vector<std::string> { "01_Warm" }));
    EXPECT_TRUE (library.scanCategory (3, true));
    EXPECT_EQ (presetNames (library.categories[3]), (std::vector<std::string> { "Warm" }));
    EXPECT_TRUE (library.scanCategory (0, false));
    EXPECT_EQ (presetNames (library.categories[0]), (std::vector<std::string> { "Default", "Unknown name" }));
    // Index 5 is one past the last category, and -1 is below the first. Both return false.
    EXPECT_FALSE (library.scanCategory (5, false));
    EXPECT_FALSE (library.scanCategory (-1, false));
}

TEST (PresetLibraryScan, SymbolicLinksToFoldersAndFilesAreFollowed)
{
    PresetTree tree;
    writePreset (tree.temp / "elsewhere/01_Far.tovipreset");
    writePreset (tree.temp / "loose.tovipreset");
    tree.factory().createDirectory();
    tree.user().createDirectory();
    // JUCE's createSymbolicLink makes the given file a link to this one, so factory/03_Linked
    // points at the "elsewhere" folder.
    ASSERT_TRUE ((tree.temp / "elsewhere").createSymbolicLink (tree.factory ("03_Linked"), false));
    ASSERT_TRUE ((tree.temp / "loose.tovipreset").createSymbolicLink (tree.user ("Linked.tovipreset"), false));
    // A dangling link whose target does not exist. The expected root list holds only "Linked", so
    // it is not listed.
    ASSERT_TRUE ((tree.temp / "missing.tovipreset").createSymbolicLink (tree.user ("Broken.tovipreset"), false));

    const auto library = tree.scanned();
    EXPECT_EQ (categoryNames (library), (std::vector<std::string> { "Linked", "User Presets" }));
    EXPECT_EQ (presetNames (library.categories[0]), (std::vector<std::string> { "Far" }));
    EXPECT_EQ (presetNames (library.categories[1]), (std::vector<std::string> { "Linked" }));
}

TEST (PresetLibraryScan, FolderNamesStartingWithATildeStayInsideTheirParent)
{
    // File::getChildFile would take a name starting with "~" for a home folder.
    PresetTree tree;
    writePreset (tree.factory ("~_Tilde/01_A.tovipreset"));
    writePreset (tree.user ("~_Mine/01_B.tovipreset"));

    auto library = tree.scanned();
    EXPECT_EQ (categoryNames (library), (std::vector<std::string> { "Tilde", "Mine", "User Presets" }));
    EXPECT_EQ (presetNames (library.categories[0]), (std::vector<std::string> { "A" }));
    EXPECT_EQ (presetNames (library.categories[1]), (std::vector<std::string> { "B" }));
    // A successful read shows that the scanned path is used as is, not resolved through a home
    // folder.
    EXPECT_TRUE (library.readPresetFile (0, 0).has_value());
}

TEST (PresetLibraryScan, PathsSortByUpperCasedCharactersWithoutNumericOrder)
{
    struct Case { std::vector<const char*> files; std::vector<std::string> listed; };

    // Characters are upper-cased one by one and compared by code point, with no numeric runs. A
    // space (0x20) comes before '.' (0x2e), so "A B" precedes "A". '1' is below '2', so "10_Deep"
    // precedes "2_Bright". '_' (0x5f) follows 'Z' (0x5a). In "PAD." against "PAD1", '.' is below
    // '1'. Root names are whole file names, which is why "10_Deep" keeps its prefix.
    const Case cases[] = {
        { { "A.tovipreset", "A B.tovipreset" }, { "A B", "A" } },              // space before full stop
        { { "2_Bright.tovipreset", "10_Deep.tovipreset" }, { "10_Deep", "2_Bright" } },
        { { "beta.tovipreset", "_x.tovipreset", "Zed.tovipreset", "alpha2.tovipreset", "Alpha.tovipreset" },
          { "Alpha", "alpha2", "beta", "Zed", "_x" } },                          // "_" sorts after upper-case letters
        { { "Pad2.tovipreset", "Pad.tovipreset", "pad1.tovipreset" }, { "Pad", "pad1", "Pad2" } },
    };

    for (const auto& c : cases)
    {
        // A fresh tree for each case, so files from earlier cases do not mix in.
        PresetTree tree;

        for (const auto* file : c.files)
            writePreset (tree.user (file));

        const auto library = tree.scanned();
        // The last category is the user root, where all these files were written.
        EXPECT_EQ (presetNames (library.categories.getLast()), c.listed);
    }

    // Category folders follow the same order; a name that is a prefix of another comes first.
    PresetTree tree;

    // Sorting uses folder names, not display names. "10_Deep" precedes "10_Deep2" because it is a
    // prefix of it, and "3_Air" precedes "3_bass" once both are upper-cased.
    for (const auto* folder : { "2_Bright", "10_Deep2", "10_Deep", "3_bass", "3_Air" })
        tree.factory (folder).createDirectory();

    EXPECT_EQ (categoryNames (tree.scanned()), (std::vector<std::string> { "Deep", "Deep2", "Bright", "Air", "bass", "User Presets" }));
}

TEST (PresetLibraryScan, UpperCasingCoversAllOfUnicodeWhateverTheLocale)
{
    struct Case { juce::juce_wchar c, upper; };

    const Case cases[] = {
        { 'a', 'A' }, { 'z', 'Z' }, { 'A', 'A' }, { '1', '1' }, { '_', '_' },
        { 0xe9, 0xc9 },          // é É
        { 0xff, 0x178 },         // ÿ Ÿ, outside Latin-1
        { 0xdf, 0xdf },          // ß has no single upper-case letter
        { 0x101, 0x100 },        // ā Ā, alternating block
        { 0x100, 0x100 },
        { 0x1c6, 0x1c4 },        // ǆ Ǆ
        { 0x3c9, 0x3a9 },        // ω Ω
        { 0x44f, 0x42f },        // я Я
        { 0x10428, 0x10400 },    // Deseret, outside the basic plane
        { 0x4e2d, 0x4e2d },      // no case
    };

    for (const auto& c : cases)
        EXPECT_EQ (PathOrder::toUpperCase (c.c), c.upper) << std::hex << c.c;

    // "Éb" and "éa" upper-case to "ÉB" and "ÉA"; the C library's upper-casing changes only ASCII
    // letters in the "C" locale and would put "Éb" first there.
    const std::vector<std::string> expected { "\xc3\xa9" "a", "\xc3\x89" "b", "\xcf\x89" "a", "\xce\xa9" "b" };

    for (const char* locale : { "C", "C.UTF-8" })
    {
        SCOPED_TRACE (locale);
        // setlocale with a null pointer only queries the current locale. The result is copied
        // because the returned pointer may be overwritten by the next call.
        const std::string previous = std::setlocale (LC_ALL, nullptr);

        // A locale that is not installed skips its case instead of failing it.
        if (std::setlocale (LC_ALL, locale) == nullptr)
            continue;

        PresetTree tree;

        for (const auto& name : { "\xce\xa9" "b", "\xc3\x89" "b", "\xcf\x89" "a", "\xc3\xa9" "a" })
            writePreset (tree.user (juce::String::fromUTF8 (name) + ".tovipreset"));

        const auto library = tree.scanned();
        // Restored straight after the scan, because only the scan has to run under the test
        // locale. The comparison and later tests then see the old one.
        std::setlocale (LC_ALL, previous.c_str());

        EXPECT_EQ (presetNames (library.categories.getLast()), expected);
    }
}

TEST (PresetLibraryScan, RefusedFilesAreLeftOutAndLaterPresetsMoveUp)
{
    PresetTree tree;
    const auto category = tree.factory ("01_Mixed");
    // PresetFormat::maxFileSize is the byte limit on a whole preset file, header included.
    const auto megabyte = static_cast<size_t> (PresetFormat::maxFileSize);

    writePreset (category.getChildFile ("01_A.tovipreset"), 1);

    auto wrongLength = encoded (payload (2));
    // Overwrites the byte at offset 12, inside the length field the file declares, so it no longer
    // matches the file's size.
    wrongLength[12] = 66;
    writeFile (category.getChildFile ("02_B.tovipreset"), wrongLength);

    writePreset (category.getChildFile ("03_C.tovipreset"), 3);
    // Encoding adds 16 bytes to the payload. So megabyte - 15 ends one byte over the limit and is
    // refused, while megabyte - 16 for H ends exactly at it and is listed.
    writeFile (category.getChildFile ("04_D.tovipreset"), encoded (payload (4, megabyte - 15)));   // 1 MiB + 1
    writePreset (category.getChildFile ("05_E.tovipreset"), 5);
    writeFile (category.getChildFile ("06_F.tovipreset"), {});
    writeFile (category.getChildFile ("07_G.tovipreset"), payload (7, 4919));                     // headerless
    writeFile (category.getChildFile ("08_H.tovipreset"), encoded (payload (8, megabyte - 16)));  // exactly 1 MiB
    writeFile (category.getChildFile ("09_I.tovipreset"), payload (9, 4918));
    // A named pipe carries the extension but is not a regular file, and the expected list leaves
    // it out. Opening it for reading would wait for a writer.
    ASSERT_EQ (mkfifo (category.getChildFile ("10_J.tovipreset").getFullPathName().toRawUTF8(), 0644), 0);
    writePreset (category.getChildFile ("11_K.tovipreset"), 11);

    const auto library = tree.scanned();
    const auto& presets = library.categories[0].presets;
    // Refused files leave no gaps: the six accepted presets take indices 0 to 5 in file order.
    EXPECT_EQ (presetNames (library.categories[0]), (std::vector<std::string> { "A", "C", "E", "G", "H", "K" }));

    // Paths are checked against file names, so each entry is tied to the right file and not just
    // to a matching name.
    const char* files[] = { "01_A", "03_C", "05_E", "07_G", "08_H", "11_K" };

    for (int p = 0; p < presets.size(); ++p)
    {
        EXPECT_EQ (presets[p].presetIndex, p);
        EXPECT_EQ (presets[p].path, category.getChildFile (juce::String (files[p]) + ".tovipreset").getFullPathName());
    }
}

TEST (PresetLibraryScan, NoFoldersGiveOnlyTheEmptyUserRootCategory)
{
    PresetTree tree (false);
    auto library = tree.scanned();

    ASSERT_EQ (library.categories.size(), 1);
    const auto& root = library.categories[0];
    EXPECT_EQ (root.name, "User Presets");
    EXPECT_EQ (root.folder, "User Presets");
    EXPECT_TRUE (root.isUser);
    EXPECT_EQ (root.index, 0);
    EXPECT_TRUE (root.presets.isEmpty());
    // Stepping is not offered while there is no valid current preset.
    EXPECT_FALSE (library.hasNext());
    EXPECT_FALSE (library.hasPrevious());

    // Even a failed lookup records the requested name in current.name, while valid stays false.
    EXPECT_FALSE (library.selectByName ("General", "Default"));
    EXPECT_FALSE (library.current.valid);
    EXPECT_EQ (library.current.name, "Default");
    EXPECT_FALSE (library.hasNext());
    EXPECT_FALSE (library.hasPrevious());

    EXPECT_FALSE (library.scanCategory (0, false));   // the folder does not exist
    // Scanning and scanCategory create no folders.
    EXPECT_FALSE (tree.user().exists());              // scanning creates nothing
}

TEST (PresetLibraryScan, RescanLeavesNoCurrentPreset)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    writePreset (tree.factory ("01_General/02_Soft.tovipreset"));

    auto library = tree.scanned();
    ASSERT_TRUE (library.selectByIndex (0, 1));
    // A full rescan marks the current preset invalid and names it "missing preset". Its indices
    // and path are left as they were.
    library.rescan();

    EXPECT_FALSE (library.current.valid);
    EXPECT_EQ (library.current.name, "missing preset");
    EXPECT_EQ (library.current.categoryIndex, 0);   // the rest is left as it was
    EXPECT_EQ (library.current.presetIndex, 1);
    EXPECT_EQ (library.current.path, tree.factory ("01_General/02_Soft.tovipreset").getFullPathName());
}

//==============================================================================
TEST (PresetLibrarySelection, ByNameMatchesExactlyAndTakesTheFirstOfEqualNames)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    writePreset (tree.factory ("02_Pads/01_Pad.tovipreset"));
    writePreset (tree.factory ("02_Pads/02_Pad.tovipreset"));
    writePreset (tree.factory ("03_Pads/01_Pad.tovipreset"));

    auto library = tree.scanned();

    // The cases run in order on one library. A failed lookup leaves the indices from the previous
    // success (1, 0) but still takes the requested name, which is why the failing rows expect 1/0
    // and their own names.
    struct Case { const char* category; const char* preset; bool found; int categoryIndex; int presetIndex; };

    // Matching is case-sensitive. "Pads"/"Pad" lands on category 1, the first of two "Pads"
    // categories, and on preset 0, the first of its two "Pad" entries.
    const Case cases[] = {
        { "General", "Default", true, 0, 0 },
        { "Pads", "Pad", true, 1, 0 },
        { "general", "Default", false, 1, 0 },
        { "General", "default", false, 1, 0 },
        { "Pads", "Default", false, 1, 0 },
        { "", "", false, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.category) + " / " + c.preset);
        const auto before = library.current;
        EXPECT_EQ (library.selectByName (c.category, c.preset), c.found);
        EXPECT_EQ (library.current.valid, c.found);
        EXPECT_EQ (library.current.name, c.preset);
        EXPECT_EQ (library.current.categoryIndex, c.categoryIndex);
        EXPECT_EQ (library.current.presetIndex, c.presetIndex);

        if (! c.found)
        {
            // The path is checked only on failure, where it must stay as it was before the call.
            EXPECT_EQ (library.current.path, before.path);
        }
    }
}

TEST (PresetLibrarySelection, AScanAfterTheCurrentPresetsFileWentLeavesItCurrentByNameOnly)
{
    // Its file deleted by hand: the next preset moves up into its row, which must not look current.
    PresetTree tree;
    writePreset (tree.factory ("01_Pads/01_Apple.tovipreset"));
    writePreset (tree.factory ("01_Pads/02_Dawn.tovipreset"));

    auto library = tree.scanned();
    ASSERT_TRUE (library.selectByName ("Pads", "Apple"));
    // The file is deleted after selection, so the list still shows it until the next scan.
    ASSERT_TRUE (tree.factory ("01_Pads/01_Apple.tovipreset").deleteFile());

    // After the rescan, "Dawn" sits at index 0 where "Apple" was. The current preset keeps its
    // name but becomes invalid.
    EXPECT_TRUE (library.scanCategory (0, false));
    EXPECT_EQ (presetNames (library.categories[0]), (std::vector<std::string> { "Dawn" }));
    EXPECT_FALSE (library.current.valid);
    EXPECT_EQ (library.current.name, "Apple");
}

TEST (PresetLibrarySelection, ASingleCategoryScanRefreshesTheCurrentPresetToTheLastOfEqualNames)
{
    PresetTree tree;
    writePreset (tree.factory ("01_Pads/01_Pad.tovipreset"));
    writePreset (tree.factory ("01_Pads/02_Pad.tovipreset"));
    writePreset (tree.factory ("02_Other/01_Pad.tovipreset"));

    auto library = tree.scanned();
    // Different prefixes give the same display name twice.
    EXPECT_EQ (presetNames (library.categories[0]), (std::vector<std::string> { "Pad", "Pad" }));

    // Selecting by name takes the first match, index 0.
    ASSERT_TRUE (library.selectByName ("Pads", "Pad"));
    EXPECT_EQ (library.current.presetIndex, 0);

    // Rescanning the current preset's category looks it up again by name. Here that lands on the
    // last "Pad", index 1, whose path is 02_Pad.
    EXPECT_TRUE (library.scanCategory (0, false));
    EXPECT_TRUE (library.current.valid);
    EXPECT_EQ (library.current.presetIndex, 1);
    EXPECT_EQ (library.current.path, tree.factory ("01_Pads/02_Pad.tovipreset").getFullPathName());

    // Scanning another category does not touch the current preset.
    const auto before = describe (library.current);
    // Category 1 also lists a "Pad", but it is not the current preset's category, so nothing
    // changes.
    EXPECT_TRUE (library.scanCategory (1, false));
    EXPECT_EQ (describe (library.current), before);
}

TEST (PresetLibrarySelection, ByIndexOutOfRangeChangesNothing)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    writePreset (tree.factory ("01_General/02_Soft.tovipreset"));

    auto library = tree.scanned();
    ASSERT_TRUE (library.selectByIndex (0, 1));
    EXPECT_EQ (library.current.name, "Soft");
    const auto before = describe (library.current);

    // Covers a negative category, a negative preset, a preset one past the end (0, 2), a category
    // one past the end (2, 0), and (1, 0) in the empty user root.
    for (const auto& [c, p] : { std::pair (-1, 0), std::pair (0, -1), std::pair (0, 2), std::pair (2, 0), std::pair (1, 0) })
    {
        EXPECT_FALSE (library.selectByIndex (c, p)) << c << "/" << p;
        EXPECT_EQ (describe (library.current), before);
    }
}

TEST (PresetLibrarySelection, SteppingIsOfferedAndTakenWhereAPresetFollowsOrPrecedes)
{
    using Position = std::pair<int, int>;   // category, preset

    struct Case
    {
        std::vector<int> counts;   // presets per category; the last one is the user root
        Position start;
        bool next, previous;       // offered
        Position afterNext, afterPrevious;
    };

    // Steps cross category boundaries. With counts {3, 2, 0}, next from (0, 2) goes to (1, 0), and
    // previous from (1, 0) goes back to the last preset of category 0, (0, 2). In {1, 0} the empty
    // root after the only preset offers nothing.
    const Case cases[] = {
        { { 3, 0, 2 }, { 0, 2 }, true, true, { 0, 2 }, { 0, 1 } },    // the next category is empty, but a later one is not looked at; the step stays
        { { 3, 0, 2 }, { 0, 0 }, true, false, { 0, 1 }, { 0, 0 } },
        { { 3, 0, 2 }, { 2, 0 }, true, true, { 2, 1 }, { 2, 0 } },     // back into the empty category: the step stays
        { { 3, 0, 2 }, { 2, 1 }, false, true, { 2, 1 }, { 2, 0 } },
        { { 3, 2, 0 }, { 1, 1 }, false, true, { 1, 1 }, { 1, 0 } },    // the user root after it is empty
        { { 3, 2, 0 }, { 1, 0 }, true, true, { 1, 1 }, { 0, 2 } },
        { { 3, 2, 0 }, { 0, 2 }, true, true, { 1, 0 }, { 0, 1 } },
        { { 1, 0 }, { 0, 0 }, false, false, { 0, 0 }, { 0, 0 } },
        { { 1, 1 }, { 0, 0 }, true, false, { 1, 0 }, { 0, 0 } },
        { { 1, 1 }, { 1, 0 }, false, true, { 1, 0 }, { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("at " + std::to_string (c.start.first) + "/" + std::to_string (c.start.second)
                      + " of " + std::to_string (c.counts.size()) + " categories");
        PresetTree tree;

        for (size_t category = 0; category < c.counts.size(); ++category)
        {
            const auto isRoot = category + 1 == c.counts.size();
            // The "0" + index prefix keeps categories and presets in creation order only while the
            // index is a single digit, which holds for every case here.
            const auto folder = isRoot ? tree.user() : tree.factory ("0" + juce::String (category) + "_Category");
            // Created even with no presets, so an empty category still exists and is listed.
            folder.createDirectory();

            for (int preset = 0; preset < c.counts[category]; ++preset)
                writePreset (folder.getChildFile ("0" + juce::String (preset) + "_Preset.tovipreset"));
        }

        auto library = tree.scanned();
        ASSERT_EQ (library.categories.size(), static_cast<int> (c.counts.size()));
        // Checked before any selection, because a scanned library has no current preset.
        EXPECT_FALSE (library.hasNext());       // no current preset after a rescan
        EXPECT_FALSE (library.hasPrevious());
        EXPECT_FALSE (library.selectNext());
        EXPECT_FALSE (library.selectPrevious());

        const auto position = [&library] { return Position { library.current.categoryIndex, library.current.presetIndex }; };

        ASSERT_TRUE (library.selectByIndex (c.start.first, c.start.second));
        EXPECT_EQ (library.hasNext(), c.next);
        EXPECT_EQ (library.hasPrevious(), c.previous);

        EXPECT_EQ (library.selectNext(), c.next);
        EXPECT_EQ (position(), c.afterNext);
        // A step that is not taken still leaves a valid current preset at the same place.
        EXPECT_TRUE (library.current.valid);

        // Selected again because selectNext may have moved away from the start.
        ASSERT_TRUE (library.selectByIndex (c.start.first, c.start.second));
        EXPECT_EQ (library.selectPrevious(), c.previous);
        EXPECT_EQ (position(), c.afterPrevious);
        EXPECT_TRUE (library.current.valid);
    }
}

TEST (PresetLibrarySelection, OnlyPresetsDirectlyInTheUserFolderAreInItsRoot)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    writePreset (tree.user ("05_Mine/01_Warm.tovipreset"));
    writePreset (tree.user ("Night.tovipreset"));

    const auto library = tree.scanned();
    ASSERT_EQ (categoryNames (library), (std::vector<std::string> { "General", "Mine", "User Presets" }));

    EXPECT_FALSE (library.isInUserRootFolder (library.categories[0].presets[0]));
    EXPECT_FALSE (library.isInUserRootFolder (library.categories[1].presets[0]));
    EXPECT_TRUE (library.isInUserRootFolder (library.categories[2].presets[0]));

    // Whatever its path, a factory preset is not a user preset.
    auto factory = library.categories[0].presets[0];
    factory.path = library.categories[2].presets[0].path;
    EXPECT_FALSE (library.isInUserRootFolder (factory));
}

//==============================================================================
TEST (PresetLibraryReading, AListedPresetIsReadWholeOrNotAtAll)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"), 1);
    writePreset (tree.factory ("01_General/02_Soft.tovipreset"), 2);
    writePreset (tree.factory ("01_General/03_Wide.tovipreset"), 3);

    const auto library = tree.scanned();
    ASSERT_EQ (library.categories[0].presets.size(), 3);

    // The bytes returned are the whole file, header included, equal to the encoded payload.
    const auto soft = library.readPresetFile (0, 1);
    ASSERT_TRUE (soft.has_value());
    EXPECT_EQ (bytesOf (*soft), bytesOf (encoded (payload (2))));

    EXPECT_FALSE (library.readPresetFile (0, 3).has_value());
    EXPECT_FALSE (library.readPresetFile (0, -1).has_value());
    // Category 1 is the empty user root, so any preset index there is out of range.
    EXPECT_FALSE (library.readPresetFile (1, 0).has_value());    // the empty user root
    EXPECT_FALSE (library.readPresetFile (-1, 0).has_value());

    // The list is not refreshed; what is on disk now decides.
    writeFile (tree.factory ("01_General/01_Default.tovipreset"), encoded (payload (1, static_cast<size_t> (PresetFormat::maxFileSize))));
    EXPECT_FALSE (library.readPresetFile (0, 0).has_value());    // grown beyond 1 MiB
    tree.factory ("01_General/02_Soft.tovipreset").deleteFile();
    EXPECT_FALSE (library.readPresetFile (0, 1).has_value());
    tree.factory ("01_General/03_Wide.tovipreset").deleteFile();
    // A folder now stands at the listed path, and reading it fails.
    tree.factory ("01_General/03_Wide.tovipreset").createDirectory();
    EXPECT_FALSE (library.readPresetFile (0, 2).has_value());
}

//==============================================================================
TEST (PresetLibrarySaving, IntoTheUserRootWritesTheEncodedPresetAndMakesItCurrent)
{
    PresetTree tree (false);
    auto library = tree.scanned();
    const auto parameterSet = payload (0x40);
    const auto given = parameterSet;

    // With no factory folder the root is the only category, so userRoot gives 0.
    EXPECT_TRUE (library.savePreset (given, "Mix v1.2", userRoot (library)));
    // Passing a copy shows that savePreset leaves the block it was given unchanged.
    EXPECT_EQ (bytesOf (given), bytesOf (parameterSet));   // the caller's block is left alone

    const auto file = tree.user ("Mix v1.2.tovipreset");
    const auto bytes = readBytes (file);
    ASSERT_EQ (bytes.size(), 65u);
    // The first eight bytes are the fixed header text.
    EXPECT_EQ (std::string (bytes.begin(), bytes.begin() + 8), "kblHzyqW");
    // 0x41 is 65, the file's whole length, stored low byte first.
    EXPECT_EQ (Bytes (bytes.begin() + 12, bytes.begin() + 16), (Bytes { 0x41, 0x00, 0x00, 0x00 }));
    EXPECT_EQ (bytes, bytesOf (encoded (parameterSet)));
    // Only the one file is in the folder, so no temporary file was left behind.
    EXPECT_EQ (childNames (tree.user()), (std::vector<std::string> { "Mix v1.2.tovipreset" }));

    EXPECT_EQ (presetNames (library.categories.getLast()), (std::vector<std::string> { "Mix v1.2" }));
    // The save rescans the root and makes the new file current at 0/0.
    EXPECT_EQ (describe (library.current), "valid 'Mix v1.2' at 0/0 user " + file.getFullPathName().toStdString());
}

TEST (PresetLibrarySaving, AnExistingLongerFileIsReplacedByExactlyTheNewBytes)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    // The old file is much longer than the new one, so a write that did not truncate would leave
    // old bytes at the end.
    writeFile (tree.user ("Night.tovipreset"), encoded (payload (9, 300)));
    writePreset (tree.user ("Other.tovipreset"));

    auto library = tree.scanned();
    ASSERT_TRUE (library.selectByName ("General", "Default"));
    EXPECT_TRUE (library.savePreset (payload (0x50), "Night", userRoot (library)));

    EXPECT_EQ (readBytes (tree.user ("Night.tovipreset")), bytesOf (encoded (payload (0x50))));
    EXPECT_EQ (childNames (tree.user()), (std::vector<std::string> { "Night.tovipreset", "Other.tovipreset" }));
    EXPECT_EQ (presetNames (library.categories.getLast()), (std::vector<std::string> { "Night", "Other" }));
    EXPECT_TRUE (library.current.valid);
    EXPECT_EQ (library.current.name, "Night");
    // The root is category 1 here because the factory category comes first.
    EXPECT_EQ (library.current.categoryIndex, 1);
    EXPECT_EQ (library.current.presetIndex, 0);
}

TEST (PresetLibrarySaving, TheSavedNameIsPreferredToOneDifferingOnlyInLetterCase)
{
    // Both orders: the two names are equal apart from letter case, so either may be listed first.
    for (const auto& [existing, saved] : { std::pair { "Night", "night" }, std::pair { "night", "Night" } })
    {
        SCOPED_TRACE (saved);
        PresetTree tree;
        writePreset (tree.user (juce::String (existing) + ".tovipreset"), 7);

        auto library = tree.scanned();
        EXPECT_TRUE (library.savePreset (payload (0x50), saved, userRoot (library)));

        // Two files remain because names differ in letter case, so neither replaced the other.
        ASSERT_EQ (library.categories.getLast().presets.size(), 2);
        EXPECT_TRUE (library.current.valid);
        EXPECT_EQ (library.current.name, juce::String (saved));
        EXPECT_EQ (library.current.path, tree.user (juce::String (saved) + ".tovipreset").getFullPathName());
        // The other file is untouched.
        EXPECT_EQ (readBytes (tree.user (juce::String (existing) + ".tovipreset")), bytesOf (encoded (payload (7))));
    }
}

TEST (PresetLibrarySaving, APresetExistsWhenListedOrWhenItsFileIsOnDisk)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    writePreset (tree.user ("05_Mine/01_Warm.tovipreset"));
    writePreset (tree.user ("Night.tovipreset"));

    auto library = tree.scanned();
    ASSERT_EQ (categoryNames (library), (std::vector<std::string> { "General", "Mine", "User Presets" }));

    // Written after the scan: by another instance, or not a preset at all.
    writePreset (tree.user ("Dawn.tovipreset"));
    writeFile (tree.user ("Broken.tovipreset"), blockOf ({ 1, 2, 3 }));

    struct Case { int category; const char* name; bool exists; };

    const Case cases[] = {
        { 2, "Night", true },       // listed
        { 2, "night", false },      // names are case-sensitive, like the files
        { 2, "Dawn", true },        // on disk, not listed yet
        { 2, "Broken", true },      // a save would replace it
        { 2, "Noon", false },
        { 2, "a/b", false },
        { 1, "Warm", true },        // listed in the sub-folder
        { 1, "Dawn", true },        // a save into a user sub-folder category writes to the root
        { 0, "Default", true },
        { 0, "Dawn", false },       // nothing is saved into factory categories
        { -1, "Night", false },
        { 3, "Night", false },
    };

    // Names are checked against the user root folder on disk as well as the list, even when the
    // category given is a user sub-folder.
    for (const auto& c : cases)
        EXPECT_EQ (library.presetExists (c.category, c.name), c.exists) << c.category << " " << c.name;
}

TEST (PresetLibrarySaving, IntoAFactoryCategoryOrAnUnknownCategoryWritesNothing)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));

    auto library = tree.scanned();
    ASSERT_TRUE (library.selectByName ("General", "Default"));
    const auto filesBefore = snapshot (tree.temp.path());
    const auto libraryBefore = describe (library);

    // Covers a factory category, a negative index, and one past the last index.
    for (const int category : { 0, -1, library.categories.size() })
    {
        EXPECT_FALSE (library.savePreset (payload(), "Night", category)) << category;
        EXPECT_EQ (snapshot (tree.temp.path()), filesBefore);
        EXPECT_EQ (describe (library), libraryBefore);
    }

    // An empty payload would make a file that no reader accepts.
    EXPECT_FALSE (library.savePreset ({}, "Night", userRoot (library)));
    EXPECT_EQ (snapshot (tree.temp.path()), filesBefore);
    EXPECT_EQ (describe (library), libraryBefore);
}

TEST (PresetLibrarySaving, IntoAUserSubFolderCategoryWritesToTheRootAndKeepsTheCurrentPreset)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    writePreset (tree.user ("05_Mine/01_Warm.tovipreset"));

    auto library = tree.scanned();
    ASSERT_EQ (categoryNames (library), (std::vector<std::string> { "General", "Mine", "User Presets" }));
    ASSERT_TRUE (library.selectByName ("General", "Default"));
    const auto before = describe (library.current);

    // Category 1 is the user sub-folder "Mine", yet the file is written to the root.
    EXPECT_TRUE (library.savePreset (payload (3), "Night", 1));

    EXPECT_EQ (readBytes (tree.user ("Night.tovipreset")), bytesOf (encoded (payload (3))));
    EXPECT_FALSE (tree.user ("05_Mine/Night.tovipreset").exists());
    // The current preset stays because the saved file is not in the category that was rescanned.
    EXPECT_EQ (describe (library.current), before);
    // The given category was rescanned alone (whole file names); the root was not rescanned.
    EXPECT_EQ (presetNames (library.categories[1]), (std::vector<std::string> { "01_Warm" }));
    EXPECT_TRUE (library.categories[2].presets.isEmpty());
}

TEST (PresetLibrarySaving, AFileInPlaceOfTheUserFolderStopsTheSaveAndPrintsNothing)
{
    PresetTree tree;
    writePreset (tree.user ("Night.tovipreset"));

    auto library = tree.scanned();
    ASSERT_TRUE (library.selectByName ("User Presets", "Night"));
    const auto before = describe (library.current);

    // The folder becomes a plain file after the scan.
    ASSERT_TRUE (tree.user().deleteRecursively());
    ASSERT_TRUE (tree.user().replaceWithText ("not a folder", false, false, nullptr));
    const auto filesBefore = snapshot (tree.temp.path());

    // The plug-in's standard output and error are the host's: nothing goes there.
    auto failure = PresetLibrary::SaveFailure::none;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool saved = library.savePreset (payload(), "Night", userRoot (library), &failure);
    const auto printedOnError = testing::internal::GetCapturedStderr();
    const auto printed = testing::internal::GetCapturedStdout();

    EXPECT_FALSE (saved);
    EXPECT_EQ (failure, PresetLibrary::SaveFailure::fileInPlaceOfFolder);
    EXPECT_EQ (printed, "");
    EXPECT_EQ (printedOnError, "");
    EXPECT_EQ (snapshot (tree.temp.path()), filesBefore);
    // The root was rescanned, and with a file in place of its folder it lists nothing.
    EXPECT_TRUE (library.categories.getLast().presets.isEmpty());   // rescanned: nothing found
    EXPECT_EQ (describe (library.current), before);
}

TEST (PresetLibrarySaving, NamesThatAreNotPlainFileNamesAreRefused)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    writePreset (tree.user ("Night.tovipreset"), 7);
    writePreset (tree.user ("Sub/01_Warm.tovipreset"), 8);

    auto library = tree.scanned();
    ASSERT_TRUE (library.selectByName ("User Presets", "Night"));
    const auto libraryBefore = describe (library);

    // Runs in a separate working folder, so a write to a relative path would show up in the
    // snapshot.
    inWorkingFolder (tree.temp / "working", [&]
    {
        const auto filesBefore = snapshot (tree.temp.path());

        for (const auto& c : presetNameCases())
        {
            if (c.acceptable)
                continue;

            const auto& name = c.name;
            SCOPED_TRACE (name.quoted().toStdString());

            // Both the user sub-folder category and the root are tried for each refused name.
            for (const int category : { 1, userRoot (library) })
                EXPECT_FALSE (library.savePreset (payload (0x60), name, category));

            EXPECT_EQ (snapshot (tree.temp.path()), filesBefore);
            EXPECT_EQ (describe (library), libraryBefore);
        }
    });
}

TEST (PresetLibrarySaving, UnusualButPlainNamesLandInTheUserFolder)
{
    for (const auto& c : presetNameCases())
    {
        if (! c.acceptable)
            continue;

        const auto& name = c.name;
        SCOPED_TRACE (name.quoted().toStdString());
        // A fresh tree for each name, so the user folder starts out empty.
        PresetTree tree (false);
        auto library = tree.scanned();

        inWorkingFolder (tree.temp / "working", [&]
        {
            EXPECT_TRUE (library.savePreset (payload(), name, userRoot (library)));
        });

        // Only the one file, exactly where it belongs: not in the working folder, not in a home.
        const auto file = tree.user (name + ".tovipreset");
        EXPECT_EQ (readBytes (file), bytesOf (encoded (payload())));
        EXPECT_EQ (childNames (tree.user()), (std::vector<std::string> { (name + ".tovipreset").toStdString() }));
        // Nothing was written to the working folder, so the name was not treated as a relative
        // path.
        EXPECT_TRUE (childNames (tree.temp / "working").empty());
        EXPECT_EQ (presetNames (library.categories.getLast()), (std::vector<std::string> { name.toStdString() }));
        EXPECT_EQ (library.current.name, name);
        EXPECT_EQ (library.current.path, file.getFullPathName());
    }
}

TEST (PresetLibrarySaving, AFailedWriteKeepsTheOldFileAndTheCurrentPreset)
{
    PresetTree tree;
    writePreset (tree.factory ("01_General/01_Default.tovipreset"));
    writeFile (tree.user ("Night.tovipreset"), encoded (payload (9, 300)));

    auto library = tree.scanned();
    ASSERT_TRUE (library.selectByName ("General", "Default"));
    const auto libraryBefore = describe (library);
    const auto filesBefore = snapshot (tree.temp.path());

    {
        // Writes come up short after 32 bytes, as on a full disk.
        const ScopedFileSizeLimit limit (32);
        // Stops the test if the limit could not be set, so the save cannot pass by accident.
        ASSERT_TRUE (limit.applied);
        EXPECT_FALSE (library.savePreset (payload (0x70), "Night", userRoot (library)));
    }

    EXPECT_EQ (snapshot (tree.temp.path()), filesBefore);   // old bytes, no temporary file left
    EXPECT_EQ (describe (library), libraryBefore);

    // A name too long for the file system.
    EXPECT_FALSE (library.savePreset (payload (0x70), juce::String::repeatedString ("n", 300), userRoot (library)));
    EXPECT_EQ (snapshot (tree.temp.path()), filesBefore);
    EXPECT_EQ (describe (library), libraryBefore);

    // A folder where the preset file would go.
    writePreset (tree.user ("Dusk.tovipreset/inside.tovipreset"));
    const auto withFolder = snapshot (tree.temp.path());
    EXPECT_FALSE (library.savePreset (payload (0x70), "Dusk", userRoot (library)));
    EXPECT_EQ (snapshot (tree.temp.path()), withFolder);
    EXPECT_EQ (describe (library), libraryBefore);
}

TEST (PresetLibrarySaving, AReadOnlyUserFolderKeepsTheOldFile)
{
    // The superuser ignores a folder's mode, so the body runs through runAsUnprivilegedUser.
    runAsUnprivilegedUser ([]
    {
        PresetTree tree;
        writeFile (tree.user ("Night.tovipreset"), encoded (payload (9, 300)));

        auto library = tree.scanned();
        ASSERT_TRUE (library.selectByName ("User Presets", "Night"));
        const auto libraryBefore = describe (library);
        const auto filesBefore = snapshot (tree.temp.path());

        // Mode 0555 removes write permission for everyone, so neither a replacement, a new file
        // nor a temporary file can be created in the folder.
        ASSERT_EQ (chmod (tree.user().getFullPathName().toRawUTF8(), 0555), 0);
        EXPECT_FALSE (library.savePreset (payload (0x70), "Night", userRoot (library)));
        EXPECT_FALSE (library.savePreset (payload (0x70), "Dawn", userRoot (library)));
        // Restored so the folder's contents can be removed later, which needs write permission on
        // the folder.
        ASSERT_EQ (chmod (tree.user().getFullPathName().toRawUTF8(), 0755), 0);

        EXPECT_EQ (snapshot (tree.temp.path()), filesBefore);
        EXPECT_EQ (describe (library), libraryBefore);
    });
}
