#pragma once
// The user's data folder, file and folder queries, and what a path's volume is.
// None of these shows a message: they report through their results.
//
// On Linux a "drive" is the file system that holds a path, and the "first fixed
// drive" is the user's home folder.

#include <cstdint>
#include <string>

namespace trovella {

// false for the empty text; otherwise whether something other than a folder exists
// at path (symbolic links followed).
bool FileExists(const std::string& path);

// Whether path names a folder (symbolic links followed); false for the empty text.
bool FolderExists(const std::string& path);

// What lies at path when it is not a regular file (symbolic links followed): "a folder",
// "a named pipe (FIFO)", "a socket", "a character device", "a block device"; "" when it
// is a regular file or there is nothing.
std::string NotRegularFileKind(const std::string& path);

// Deletes the file at path. clearReadOnly first gives the owner write permission
// (failures there are ignored); hidden and system attributes do not exist here, so
// their flags change nothing. true when the file is gone, also when there was none;
// false when the deletion fails or path names a folder (which is left alone).
bool DeleteFileForce(const std::string& path, bool clearHidden, bool clearReadOnly,
                     bool clearSystem);

enum class SpecialFolder {
    UserData,  // per-user application data: $XDG_DATA_HOME, else $HOME/.local/share
    UserCache, // per-user files that can be made again: $XDG_CACHE_HOME, else $HOME/.cache
};

// The path of a special folder, without a trailing separator; "" when the
// environment does not give it (an XDG_DATA_HOME or XDG_CACHE_HOME that is not
// absolute is ignored).
std::string GetSpecialFolderPath(SpecialFolder folder);

// The full path of fileName in the program's own folder folderName under the user's
// data folder (the home folder when there is no data folder). The folder is created,
// parents included, when missing; when that fails the path is returned all the same,
// so that the caller's open fails and names the path. "" when neither a data folder
// nor a home folder is known.
std::string GetDataFilePath(const std::string& fileName, const std::string& folderName);
// The same under the user's cache folder (files the program can make again).
std::string GetCacheFilePath(const std::string& fileName, const std::string& folderName);

// Drive types.
inline constexpr int kDriveUnknown = 0;
inline constexpr int kDriveRemovable = 1;
inline constexpr int kDriveFixed = 2;
inline constexpr int kDriveNetwork = 3;
inline constexpr int kDriveCdRom = 4;
inline constexpr int kDriveRamDisk = 5;

// The type and serial number of the file system that holds path (made absolute; a
// path that does not exist yet is looked up through its nearest existing folder).
// Read-only mounts and iso9660/udf count as kDriveCdRom (nothing can be written
// there), network file systems as kDriveNetwork, all others as kDriveFixed. Returns 0;
// on failure the error number (errno), with driveType -1 and serial 0.
int GetDriveInfo(const std::string& path, int& driveType, std::uint64_t& serial);

// The bytes available to the user and the total bytes of the file system that holds
// path (a path that does not exist yet is looked up through its nearest existing
// folder). Returns 0; -1 when the query fails, leaving the outputs unchanged.
int GetFreeSpace(const std::string& path, double& freeBytes, double& totalBytes);

// The user's home folder ($HOME, else the account's home directory); "" when there is
// none.
std::string FirstFixedDrive();

} // namespace trovella
