/*
 * Matches the game's file names in its output lines. Lowered folds case. NamesAs finds a word and
 * checks the path spelt before it against the file's path, in '/' or '\\' form. NamesFile tries
 * the full file name, then the name without its ending. NamesLoopIn looks for the paths of
 * LinkLoop's links.
 */
#include "support/FileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace test {

namespace {

bool WordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string DosPath(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace

std::string Lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool NamesAs(const std::string& text, const std::string& word, const std::string& path) {
    const std::string dosPath = DosPath(path);
    // Each occurrence is tried in turn, and searching from at + 1 also finds occurrences that
    // overlap.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        // A word followed by a letter, digit or underscore is part of a longer name, so that
        // occurrence is skipped.
        if (end < text.size() && WordCharacter(text[end])) continue;
        // The word stands alone when it begins the text or follows a character that is neither a
        // word character nor a path separator.
        if (at == 0 || (!WordCharacter(text[at - 1]) && text[at - 1] != '\\' && text[at - 1] != '/')) return true;
        // The path spelt in the line, from the word back to where a path begins.
        size_t begin = at;
        while (begin > 0 && !std::isspace(static_cast<unsigned char>(text[begin - 1])) && text[begin - 1] != '(' &&
               text[begin - 1] != '=' && text[begin - 1] != '\'' && text[begin - 1] != '"')
            --begin;
        std::string spelt = text.substr(begin, at - begin);
        // A path from the game's folder may begin with that folder, "." ("./textures/...").
        if (spelt.starts_with(".\\") || spelt.starts_with("./")) spelt.erase(0, 2);
        // A spelling with a backslash is compared with the path in backslash form, any other with
        // the '/' form.
        const std::string& full = spelt.find('\\') != std::string::npos ? dosPath : path;
        // The prefix is the path up to the file's name: for "textures/a.tga" it is "textures/".
        const std::string prefix = full.substr(0, full.size() - (fs::path(path).filename().string().size()));
        // The spelt part must be a tail of that prefix. For the prefix "textures/", the spellings
        // "textures/" and "s/" match, while "other/textures/" and "x/" do not.
        if (prefix.size() >= spelt.size() && prefix.compare(prefix.size() - spelt.size(), spelt.size(), spelt) == 0)
            return true;
    }
    return false;
}

bool NamesFile(const std::string& line, const std::string& path) {
    const std::string lowered = Lowered(line), lowPath = Lowered(path);
    const fs::path file(path);
    return NamesAs(lowered, Lowered(file.filename().string()), lowPath) ||
           NamesAs(lowered, Lowered(file.stem().string()), lowPath);
}

bool NamesLoopIn(const std::string& line, const std::string& folder) {
    const std::string lowered = Lowered(line), lowPath = Lowered(folder);
    return lowered.find(lowPath + "/loop_") != std::string::npos ||
           lowered.find(DosPath(lowPath) + "\\loop_") != std::string::npos;
}

}  // namespace test
