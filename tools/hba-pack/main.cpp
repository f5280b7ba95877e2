// hba-pack: writes an asset archive ("Assets.hba", layout in editor/AssetArchiveFormat.h) from
// named files.
//
//   hba-pack OUT.hba NAME=FILE...
//
// Each NAME=FILE adds the bytes of FILE, unchanged, as the entry NAME (split at the first '=').
// Entries keep the order of the arguments, in the index and in the data that follows it. Names
// must be 1 to 63 bytes and distinct: the reader returns the first of equal names, so a duplicate
// would only hide a file. No entries at all gives a valid empty archive. The archive is written
// to a temporary file beside OUT and renamed into place, so a failed run leaves no partial
// archive behind.

#include "editor/AssetArchiveFormat.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace
{
    namespace Format = AssetArchiveFormat;
    namespace fs = std::filesystem;

    struct Entry
    {
        std::string name;
        fs::path file;
        std::vector<unsigned char> data;
    };

    int fail (const std::string& message)
    {
        std::cerr << "hba-pack: error: " << message << '\n';
        return 1;
    }

    bool readWholeFile (const fs::path& path, std::vector<unsigned char>& data)
    {
        std::error_code error;

        if (! fs::is_regular_file (path, error))
            return false;

        std::ifstream in (path, std::ios::binary);

        if (! in)
            return false;

        data.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
        return ! in.bad();
    }

    std::vector<unsigned char> buildArchive (const std::vector<Entry>& entries)
    {
        const auto count = static_cast<std::int64_t> (entries.size());
        std::vector<unsigned char> archive (static_cast<size_t> (Format::indexSize (count)), 0);

        Format::writeUInt32 (archive.data(), Format::magic);
        Format::writeUInt32 (archive.data() + Format::entryCountPosition, static_cast<std::uint32_t> (count));

        for (std::int64_t i = 0; i < count; ++i)
        {
            const auto& entry = entries[static_cast<size_t> (i)];
            const auto offset = static_cast<std::int32_t> (archive.size());

            std::copy (entry.name.begin(), entry.name.end(), archive.begin() + Format::namePosition (i));
            Format::writeInt32 (archive.data() + Format::offsetPosition (count, i), offset);
            Format::writeInt32 (archive.data() + Format::sizePosition (count, i),
                                static_cast<std::int32_t> (entry.data.size()));
            archive.insert (archive.end(), entry.data.begin(), entry.data.end());
        }

        return archive;
    }
}

int main (int argc, char** argv)
{
    if (argc < 2 || std::string (argv[1]) == "--help" || std::string (argv[1]) == "-h")
    {
        std::cerr << "usage: hba-pack OUT.hba [NAME=FILE...]\n"
                     "  Packs each FILE as the entry NAME (1 to 63 bytes, no duplicates).\n";
        return argc < 2 ? 2 : 0;
    }

    const fs::path output (argv[1]);
    std::vector<Entry> entries;
    std::set<std::string> names;
    std::int64_t end = Format::indexSize (argc - 2);

    for (int i = 2; i < argc; ++i)
    {
        const std::string argument (argv[i]);
        const auto split = argument.find ('=');

        if (split == std::string::npos)
            return fail ("'" + argument + "' is not NAME=FILE");

        Entry entry { argument.substr (0, split), fs::path (argument.substr (split + 1)), {} };

        if (entry.name.empty() || static_cast<std::int64_t> (entry.name.size()) > Format::maxNameLength)
            return fail ("entry name '" + entry.name + "' must be 1 to "
                         + std::to_string (Format::maxNameLength) + " bytes");

        if (! names.insert (entry.name).second)
            return fail ("entry name '" + entry.name + "' given twice");

        if (! readWholeFile (entry.file, entry.data))
            return fail ("cannot read '" + entry.file.string() + "' for entry '" + entry.name + "'");

        // Offsets and sizes are signed 32-bit fields.
        end += static_cast<std::int64_t> (entry.data.size());

        if (end > std::numeric_limits<std::int32_t>::max())
            return fail ("the archive would exceed 2 GiB at entry '" + entry.name + "'");

        entries.push_back (std::move (entry));
    }

    const auto archive = buildArchive (entries);
    auto partial = output;
    partial += ".part";

    {
        std::ofstream out (partial, std::ios::binary | std::ios::trunc);
        out.write (reinterpret_cast<const char*> (archive.data()), static_cast<std::streamsize> (archive.size()));
        out.close();

        if (! out)
        {
            std::error_code ignored;
            fs::remove (partial, ignored);
            return fail ("cannot write '" + partial.string() + "'");
        }
    }

    std::error_code error;
    fs::rename (partial, output, error);

    if (error)
    {
        fs::remove (partial, error);
        return fail ("cannot move the archive to '" + output.string() + "'");
    }

    return 0;
}
