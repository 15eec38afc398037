/*
 * Finds the running program's folder, on Linux through the /proc/self/exe link. It picks the data
 * and library folders by looking for a marker file beside the program, falling back to a path
 * relative to it that the build defines. Each result is computed once and kept in a function-local
 * static.
 */
#include "base/ProgramFolder.h"

#include "base/SharedLibrary.h"

#include <filesystem>
#include <system_error>

#if !defined(TROVELLA_DATA_FROM_PROGRAM) || !defined(TROVELLA_LIBRARY_FROM_PROGRAM)
#error "the installed folders relative to the program's are defined by the build"
#endif

namespace trovella {

namespace {

// The program's folder when marker lies in it, else the installed folder at relative.
std::string FolderOf(const char* marker, const char* relative) {
    const std::string program = ProgramFolder();
    std::error_code ec;
    // With no program folder, "" is returned, and JoinPath then yields bare names.
    if (program.empty() || std::filesystem::exists(JoinPath(program, marker), ec))
        return program;
    // lexically_normal resolves ".." parts of the relative path without touching the disk.
    return (std::filesystem::path(program) / relative).lexically_normal().string();
}

} // namespace

std::string ProgramFolder() {
    std::error_code ec;
#if defined(__linux__)
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return exe.parent_path().string();
#endif
    return std::string();
}

std::string ProgramDataFolder() {
    static const std::string folder = FolderOf("trvl.dat", TROVELLA_DATA_FROM_PROGRAM);
    return folder;
}

std::string ProgramLibraryFolder() {
    static const std::string folder =
        FolderOf(SharedLibraryFileName("squeeze").c_str(), TROVELLA_LIBRARY_FROM_PROGRAM);
    return folder;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    // "/" is accepted as an ending too, since it separates on every platform.
    if (folder.back() == sep || folder.back() == '/')
        return folder + name;
    return folder + sep + name;
}

} // namespace trovella
