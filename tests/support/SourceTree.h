#pragma once
// The program's own source files in a source tree, for the checks that read the source.
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace test {

// Every file below the tree's source folders, relative to the tree with '/': the top-level folders
// but the tests', the benchmarks', the tools', the data's, the documents' and the scripts', the
// hidden ones and the build trees.
inline std::set<std::string> SourceFilesOfTree(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    const std::set<std::string> notSource = {"tests", "bench", "tools", "data", "docs", "scripts"};
    std::set<std::string> files;
    for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
        const std::string name = folder.path().filename().string();
        if (!folder.is_directory() || notSource.count(name) || name.starts_with(".") || name.starts_with("build"))
            continue;
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(folder.path()))
            if (file.is_regular_file()) files.insert(fs::relative(file.path(), root).generic_string());
    }
    return files;
}

// The text with its comments and the insides of its string and character literals blanked (a
// line feed stays), so that only code is left, on the lines it stands on.
inline std::string CodeOnly(const std::string& text) {
    std::string code = text;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code.compare(i, 2, "//") == 0) {
            for (; i < code.size() && code[i] != '\n'; ++i) code[i] = ' ';
        } else if (code.compare(i, 2, "/*") == 0) {
            const std::size_t end = std::min(code.find("*/", i + 2), code.size() - 2);
            for (std::size_t j = i; j < end + 2; ++j)
                if (code[j] != '\n') code[j] = ' ';
            i = end + 1;
        } else if (code[i] == '"' || code[i] == '\'') {
            const char quote = code[i];
            for (++i; i < code.size() && code[i] != quote; ++i) {
                if (code[i] == '\\' && i + 1 < code.size()) code[i++] = ' ';
                code[i] = ' ';
            }
        }
    }
    return code;
}

// A component split over several files: a class X with its X.h and X.cpp whose source goes on in
// files X<Subject>.cpp that have no header of their own. Its files are X.cpp, those files, and a
// header X<Name>.h without a source file of its own, which serves them (a hook header aside).
// By the stem of the class ("world/EEngine").
using SplitComponents = std::map<std::string, std::set<std::string>>;

// "world/EEngineTies.cpp" -> {"world/EEngineTies", ".cpp"}.
inline std::pair<std::string, std::string> StemAndExtension(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    if (dot == std::string::npos || dot < file.rfind('/')) return {file, ""};
    return {file.substr(0, dot), file.substr(dot)};
}

// The split components among the files. A file that extends the names of two classes belongs to
// the longer ("EEngineObjectDeath" to EEngineObject, not to EEngine).
inline SplitComponents SplitComponentsOf(const std::set<std::string>& files) {
    std::map<std::string, std::set<std::string>> extensions;
    for (const std::string& file : files) {
        const auto [stem, extension] = StemAndExtension(file);
        if (extension == ".cpp" || extension == ".h") extensions[stem].insert(extension);
    }
    const auto isClass = [&](const std::string& stem) {
        const auto found = extensions.find(stem);
        return found != extensions.end() && found->second.size() == 2;
    };
    const auto ownerOf = [&](const std::string& stem) {
        std::string owner;
        for (std::size_t end = stem.rfind('/') + 2; end < stem.size(); ++end)
            if (isClass(stem.substr(0, end))) owner = stem.substr(0, end);
        return owner;
    };
    SplitComponents components;
    std::map<std::string, std::set<std::string>> sharedHeaders;
    for (const auto& [stem, found] : extensions) {
        if (found.size() == 2 || stem.ends_with("Hooks")) continue;
        const std::string owner = ownerOf(stem);
        if (owner.empty()) continue;
        if (found.count(".cpp")) components[owner].insert({owner + ".cpp", stem + ".cpp"});
        else sharedHeaders[owner].insert(stem + ".h");
    }
    // A header only serves a component whose source is split; a class with a record header of its
    // own name (Window.h and WindowRecord.h) is not split.
    for (auto& [owner, headers] : sharedHeaders)
        if (components.count(owner)) components[owner].insert(headers.begin(), headers.end());
    return components;
}

}  // namespace test
