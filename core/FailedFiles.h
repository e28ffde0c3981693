#pragma once
// The files a cache of loaded files could not load since it was last emptied. A file named again
// is refused at once, so a damaged file costs one read however many objects name it, and its
// fault is said once: by its loader when it fails, then in one line with the count of the times
// it was named after that. The cache forgets them when it is emptied (at every world start), so a
// file mended between two worlds is read again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FailedFiles {
public:
    // The file could not be loaded; its loader has said why, in the words given.
    void Add(std::string_view file, std::string_view reason = {});
    // True when the file failed before; the refusal is counted for the next SayRefusals.
    bool Refuse(std::string_view file);
    bool Holds(std::string_view file) const;
    // Why the file failed, as its loader said it; empty when it did not fail or no words were given.
    std::string_view ReasonOf(std::string_view file) const;
    // One console line for each file refused since the last call, with the count.
    void SayRefusals();
    // Says the refusals not said yet, then forgets every file.
    void Clear();

private:
    struct Entry {
        std::string file;
        std::string reason;
        uint32_t refusals = 0;
    };
    // Names compare as the game's paths do, without regard to case.
    static std::string Key(std::string_view file);

    std::vector<Entry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};
