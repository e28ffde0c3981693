#pragma once
// The program's own source files in a source tree, for the checks that read the source.
#include <filesystem>
#include <set>
#include <string>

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

}  // namespace test
