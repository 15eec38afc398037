#include "base/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace trovella {

std::string ProgramFolder() {
    std::error_code ec;
#if defined(__linux__)
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return exe.parent_path().string();
#endif
    return std::string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return name;
    const char sep = static_cast<char>(std::filesystem::path::preferred_separator);
    if (folder.back() == sep || folder.back() == '/')
        return folder + name;
    return folder + sep + name;
}

} // namespace trovella
