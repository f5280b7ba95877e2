#pragma once

#include "presets/PresetCatalogue.h"

#include <memory>
#include <mutex>

// The newest catalogue of one set of preset folders, shared by every library in the process that
// reads those folders (every instance of the plug-in), so that a session of many instances reads
// the folders once instead of once per instance.
//
// Libraries take the newest catalogue when they are made and whenever they look at the folders
// again; what one library reads anew (a rescan, a category after a save) becomes the newest for
// the next. Before handing out a catalogue, `latest` looks at the folders it read (one status call
// per folder, never the files) and reads everything again when any of them changed, so presets
// copied in by hand or saved by another process show without anyone asking for a rescan.
//
// Threads: any thread but the audio thread. One mutex guards the newest catalogue; a second one
// lets only one thread read the folders at a time (the others wait and take its result).
// Catalogues themselves never change, so a holder reads its own without any lock.
class SharedPresetCatalogue
{
public:
    // The shared catalogue of these folders; made on first use, kept while a library holds it.
    static std::shared_ptr<SharedPresetCatalogue> forFolders (const PresetFolders& folders);

    explicit SharedPresetCatalogue (const PresetFolders& folders);

    // The newest catalogue, read from disk first when there is none yet or the folders changed.
    // A look at the folders taken less than `trustMs` ago (by any thread) is not taken again.
    std::shared_ptr<const PresetCatalogue> latest (int trustMs = 0);

    // Reads the folders now and makes the result the newest.
    std::shared_ptr<const PresetCatalogue> rescan();

    // Makes `replacement` the newest, but only while `base` (the catalogue it was made from) still
    // is: a library that changed an older catalogue never hides a newer one.
    void publish (const std::shared_ptr<const PresetCatalogue>& base,
                  const std::shared_ptr<const PresetCatalogue>& replacement);

    // How many times the folders were read in full; for tests and benchmarks.
    int scansDone() const;

    const PresetFolders folders;

private:
    std::shared_ptr<const PresetCatalogue> newestCatalogue (int trustMs, bool& trusted) const;
    void publishScan (std::shared_ptr<const PresetCatalogue> fresh);
    void noteLookAt (const std::shared_ptr<const PresetCatalogue>& looked);

    mutable std::mutex newestLock;
    std::shared_ptr<const PresetCatalogue> newest;
    double newestLookedAtMs = 0.0;       // when the folders last matched `newest`
    int scans = 0;

    std::mutex scanLock;
};
