/*
 * Answers file, folder and volume questions without throwing: every std::filesystem call uses the
 * error_code overload, and results or error numbers are returned. GetDataFilePath and
 * GetCacheFilePath go through FilePathIn. FilePathIn takes the XDG folder from
 * GetSpecialFolderPath, falls back to the home folder from FirstFixedDrive, and creates the
 * program's folder. GetDriveInfo and GetFreeSpace first walk up with NearestExisting, so a path
 * not yet created can be asked about. On Linux, GetDriveInfo combines statfs, statvfs and stat on
 * that folder.
 */
#include "base/FileSystemQueries.h"

#include "base/ProgramFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(__linux__)
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace trovella {

namespace fs = std::filesystem;

namespace {

std::string Env(const char* name) {
    // An empty variable reads the same as an unset one.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The path made absolute, or the nearest of its folders that exists: the place whose
// file system holds the path once it is created. false when there is none.
bool NearestExisting(const std::string& path, fs::path& existing, std::error_code& ec) {
    ec.clear();
    if (path.empty()) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return false;
    }
    // Making the path absolute first lets the parent walk end at the root rather than at an empty
    // relative path.
    fs::path p = fs::absolute(path, ec);
    if (ec)
        return false;
    for (;;) {
        // An error while probing counts as absent, and the walk moves on to the parent.
        std::error_code probe;
        if (fs::exists(p, probe)) {
            existing = p;
            return true;
        }
        fs::path parent = p.parent_path();
        // The root is its own parent, which ends the walk when nothing exists.
        if (parent == p || parent.empty()) {
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
            return false;
        }
        p = std::move(parent);
    }
}

#if defined(__linux__)
// File systems whose data lies on another machine (statfs f_type values).
bool IsNetworkFileSystem(unsigned long type) {
    switch (type) {
    case 0x6969:     // nfs
    case 0x517B:     // smb
    case 0xFF534D42: // cifs
    case 0xFE534D42: // smb2
    case 0x564C:     // ncp
    case 0x5346414F: // afs
    case 0x6B414653: // kafs
    case 0x73757245: // coda
    case 0x01021997: // 9p
    case 0x00C36400: // ceph
        return true;
    default:
        return false;
    }
}

bool IsOpticalFileSystem(unsigned long type) {
    return type == 0x9660 /* iso9660 */ || type == 0x15013346 /* udf */;
}
#endif

} // namespace

bool FileExists(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A status error yields a file_status that exists() rejects, so errors give false.
    return fs::exists(st) && !fs::is_directory(st);
}

bool FolderExists(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string NotRegularFileKind(const std::string& path) {
    if (path.empty())
        return "";
    std::error_code ec;
    // An error or an unknown type falls to the default and gives "".
    switch (fs::status(path, ec).type()) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a named pipe (FIFO)";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::character:
        return "a character device";
    case fs::file_type::block:
        return "a block device";
    default:
        return "";
    }
}

bool DeleteFileForce(const std::string& path, bool /*clearHidden*/, bool clearReadOnly,
                     bool /*clearSystem*/) {
    if (path.empty())
        return true;
    std::error_code ec;
    // The entry itself: a symbolic link is removed, not what it points to.
    const fs::file_status st = fs::symlink_status(path, ec);
    // Any other status error goes on to remove, which reports it through ec.
    if (st.type() == fs::file_type::not_found)
        return true;
    if (fs::is_directory(st))
        return false;
    // Permissions are added only to regular files, because fs::permissions follows links and would
    // change a link's target.
    if (clearReadOnly && fs::is_regular_file(st)) {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ignored);
    }
    fs::remove(path, ec);
    return !ec;
}

std::string GetSpecialFolderPath(SpecialFolder folder) {
    const bool cache = folder == SpecialFolder::UserCache;
    std::string base = Env(cache ? "XDG_CACHE_HOME" : "XDG_DATA_HOME");
    // A relative XDG value is ignored and the HOME fallback used.
    if (!base.empty() && fs::path(base).is_absolute()) {
        // Trailing slashes are trimmed, but a lone "/" is kept.
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        return base;
    }
    const std::string home = Env("HOME");
    if (home.empty())
        return {};
    return cache ? JoinPath(home, ".cache") : JoinPath(JoinPath(home, ".local"), "share");
}

std::string FirstFixedDrive() {
    std::string home = Env("HOME");
#if defined(__linux__)
    if (home.empty()) {
        // getpwuid's static buffer is fine here: one thread asks.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
#endif
    return home;
}

namespace {

std::string FilePathIn(SpecialFolder special, const std::string& fileName,
                       const std::string& folderName) {
    std::string base = GetSpecialFolderPath(special);
    if (base.empty())
        base = FirstFixedDrive();
    if (base.empty())
        return {};
    const std::string folder = JoinPath(base, folderName);
    if (!FolderExists(folder)) {
        std::error_code ignored; // the caller's open will fail and name the path
        fs::create_directories(folder, ignored);
    }
    return JoinPath(folder, fileName);
}

} // namespace

std::string GetDataFilePath(const std::string& fileName, const std::string& folderName) {
    return FilePathIn(SpecialFolder::UserData, fileName, folderName);
}

std::string GetCacheFilePath(const std::string& fileName, const std::string& folderName) {
    return FilePathIn(SpecialFolder::UserCache, fileName, folderName);
}

int GetDriveInfo(const std::string& path, int& driveType, std::uint64_t& serial) {
    // These failure values are set first, so every early return leaves them.
    driveType = -1;
    serial = 0;
    fs::path where;
    std::error_code ec;
    if (!NearestExisting(path, where, ec))
        return ec.value();
#if defined(__linux__)
    struct statfs fsInfo {};
    struct statvfs vfsInfo {};
    struct stat fileInfo {};
    if (statfs(where.c_str(), &fsInfo) != 0 || statvfs(where.c_str(), &vfsInfo) != 0 ||
        stat(where.c_str(), &fileInfo) != 0)
        return errno != 0 ? errno : EIO;
    const auto type = static_cast<unsigned long>(fsInfo.f_type);
    // The read-only test comes first, so a read-only network mount counts as kDriveCdRom.
    if ((vfsInfo.f_flag & ST_RDONLY) != 0 || IsOpticalFileSystem(type))
        driveType = kDriveCdRom;
    else if (IsNetworkFileSystem(type))
        driveType = kDriveNetwork;
    else
        driveType = kDriveFixed;
    // The file system id is derived from the volume where the file system offers one
    // (ext4's comes from its UUID); the device number otherwise.
    serial = vfsInfo.f_fsid != 0 ? static_cast<std::uint64_t>(vfsInfo.f_fsid)
                                 : static_cast<std::uint64_t>(fileInfo.st_dev);
#else
    // Elsewhere every path counts as fixed, with serial 0.
    driveType = kDriveFixed;
#endif
    return 0;
}

int GetFreeSpace(const std::string& path, double& freeBytes, double& totalBytes) {
    fs::path where;
    std::error_code ec;
    if (!NearestExisting(path, where, ec))
        return -1;
    const fs::space_info info = fs::space(where, ec);
    // fs::space reports a value it cannot determine as all ones; that case fails too.
    if (ec || info.capacity == static_cast<std::uintmax_t>(-1))
        return -1;
    freeBytes = static_cast<double>(info.available);
    totalBytes = static_cast<double>(info.capacity);
    return 0;
}

} // namespace trovella
