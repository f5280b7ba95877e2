/*
 * Keeps, per set of folders, one shared object that holds the newest scanned catalogue. forFolders
 * finds or makes that object; latest returns the newest catalogue and checks the folders or scans
 * only when needed; rescan always scans; publish swaps in a catalogue made from the current one.
 * newestLock guards newest, its look time and the scan count. scanLock is held around each scan
 * and taken before newestLock, so threads that waited check again instead of scanning twice.
 */
#include "presets/SharedPresetCatalogue.h"

#include <map>

std::shared_ptr<SharedPresetCatalogue> SharedPresetCatalogue::forFolders (const PresetFolders& folders)
{
    // Process-wide: one entry per set of folders, dropped once no library holds it.
    static std::mutex registryLock;
    static std::map<juce::String, std::weak_ptr<SharedPresetCatalogue>> registry;

    const auto key = folders.key();
    const std::lock_guard<std::mutex> lock (registryLock);

    // Drops entries whose catalogue is gone but keeps the one for key, which the next lines reuse
    // or overwrite.
    for (auto i = registry.begin(); i != registry.end();)
        i = i->second.expired() && i->first != key ? registry.erase (i) : std::next (i);

    // operator[] inserts an empty weak_ptr for a new key; its lock gives null, so a first request
    // goes on to make one.
    if (auto existing = registry[key].lock())
        return existing;

    auto made = std::make_shared<SharedPresetCatalogue> (folders);
    registry[key] = made;
    return made;
}

SharedPresetCatalogue::SharedPresetCatalogue (const PresetFolders& f) : folders (f) {}

std::shared_ptr<const PresetCatalogue> SharedPresetCatalogue::newestCatalogue (int trustMs, bool& trusted) const
{
    const std::lock_guard<std::mutex> lock (newestLock);
    // With trustMs 500 and a look at 1000 ms, a call at 1300 ms is trusted and one at 1600 ms is
    // not; trustMs 0 is never trusted.
    trusted = newest != nullptr && trustMs > 0
              && juce::Time::getMillisecondCounterHiRes() - newestLookedAtMs < (double) trustMs;
    return newest;
}

void SharedPresetCatalogue::publishScan (std::shared_ptr<const PresetCatalogue> fresh)
{
    const std::lock_guard<std::mutex> lock (newestLock);
    newest = std::move (fresh);
    newestLookedAtMs = juce::Time::getMillisecondCounterHiRes();
    ++scans;
}

void SharedPresetCatalogue::noteLookAt (const std::shared_ptr<const PresetCatalogue>& looked)
{
    const std::lock_guard<std::mutex> lock (newestLock);
    if (newest == looked)
        newestLookedAtMs = juce::Time::getMillisecondCounterHiRes();
}

std::shared_ptr<const PresetCatalogue> SharedPresetCatalogue::latest (int trustMs)
{
    bool trusted = false;

    if (auto known = newestCatalogue (trustMs, trusted); trusted || (known != nullptr && ! known->mayBeOutOfDate()))
    {
        // The folders were just checked, so the look time is moved on and other threads within
        // trustMs skip the check.
        if (! trusted)
            noteLookAt (known);
        return known;
    }

    // Another thread may have read the folders while this one waited for its turn.
    const std::lock_guard<std::mutex> scanning (scanLock);

    if (auto known = newestCatalogue (0, trusted); known != nullptr && ! known->mayBeOutOfDate())
    {
        noteLookAt (known);
        return known;
    }

    auto fresh = PresetCatalogue::scan (folders);
    publishScan (fresh);
    return fresh;
}

std::shared_ptr<const PresetCatalogue> SharedPresetCatalogue::rescan()
{
    const std::lock_guard<std::mutex> scanning (scanLock);
    auto fresh = PresetCatalogue::scan (folders);
    publishScan (fresh);
    return fresh;
}

void SharedPresetCatalogue::publish (const std::shared_ptr<const PresetCatalogue>& base,
                                     const std::shared_ptr<const PresetCatalogue>& replacement)
{
    const std::lock_guard<std::mutex> lock (newestLock);

    // The catalogues are compared by pointer; unlike publishScan, this leaves the look time and
    // the scan count as they were.
    if (newest == base && replacement != nullptr)
        newest = replacement;
}

int SharedPresetCatalogue::scansDone() const
{
    const std::lock_guard<std::mutex> lock (newestLock);
    return scans;
}
