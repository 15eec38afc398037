#include "indexing/IndexSettingsFile.h"

#include "base/FileSystemQueries.h"
#include "base/Lists.h"
#include "base/PathNames.h"
#include "base/ProgramTexts.h"
#include "base/RegularFile.h"
#include "base/ReplaceFile.h"
#include "base/Strings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace trovella {

namespace {

namespace fs = std::filesystem;

std::string SystemError(int err) {
    return std::strerror(err);
}

// --- writing ---------------------------------------------------------------------

struct TextRecord {
    const char* name;
    const std::string IndexSettings::*value;
};

constexpr TextRecord kTextRecords[] = {
    {"project name", &IndexSettings::projectName},
    {"title", &IndexSettings::title},
    {"excluded filepath strings", &IndexSettings::excludedFilepaths},
    {"output folder", &IndexSettings::outputFolder},
    {"top folder", &IndexSettings::topFolder},
    {"excluded files", &IndexSettings::excludedFiles},
    {"included subfolders", &IndexSettings::includedFolders},
    {"minimum file size", &IndexSettings::minimumFilesize},
};

struct CheckRecord {
    const char* name;
    int IndexSettings::*value;
};

constexpr CheckRecord kCheckRecords[] = {
    {"exclude files in the top folder", &IndexSettings::excludeFilesInTopFolder},
    {"include subfolders of subfolders", &IndexSettings::includeSubfoldersOfSubfolders},
    {"exclude special letters", &IndexSettings::excludeSpecialLetters},
};

bool IsCheckValue(int v) {
    return v >= 0 && v <= 2;
}

// A minimum file size as a settings file may hold it: blank means no minimum (the
// window saves an emptied box so), and spaces around the number are the box's own.
bool IsStorableMinimumFilesize(std::string_view text) {
    const std::string_view number = TrimSpaces(text);
    return number.empty() || IsMinimumFilesize(number);
}

void AppendQuoted(std::string& out, std::string_view value) {
    out += '"';
    out += value;
    out += '"';
    out += kCrLf;
}

// --- reading ---------------------------------------------------------------------

// Takes the records of a settings file one by one.
class RecordReader {
public:
    explicit RecordReader(std::string_view bytes) : bytes_(bytes) {}

    // The next record; nullopt when the file ends before it.
    std::optional<std::string_view> Next() {
        while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t'))
            ++pos_;
        if (pos_ >= bytes_.size())
            return std::nullopt;
        if (bytes_[pos_] == '"') {
            const std::size_t close = bytes_.find('"', pos_ + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            const std::string_view value = bytes_.substr(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            while (pos_ < bytes_.size() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n')
                ++pos_;
            SkipLineEnd();
            return value;
        }
        const std::size_t end = std::min(bytes_.find_first_of(",\r\n", pos_), bytes_.size());
        const std::string_view value = bytes_.substr(pos_, end - pos_);
        pos_ = end;
        if (pos_ < bytes_.size() && bytes_[pos_] == ',')
            ++pos_;
        else
            SkipLineEnd();
        return value;
    }

private:
    // One line end: CR LF, or a lone CR or LF.
    void SkipLineEnd() {
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r')
            ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The record's leading number when it is a check-box value (0, 1 or 2).
std::optional<int> CheckValue(std::string_view record) {
    std::size_t p = record.find_first_not_of(" \t");
    if (p == std::string_view::npos)
        return std::nullopt;
    bool negative = false;
    if (record[p] == '+' || record[p] == '-')
        negative = record[p++] == '-';
    if (p >= record.size() || record[p] < '0' || record[p] > '9')
        return std::nullopt;
    int value = 0;
    for (; p < record.size() && record[p] >= '0' && record[p] <= '9'; ++p) {
        value = value * 10 + (record[p] - '0');
        if (value > 2)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (!IsCheckValue(value))
        return std::nullopt;
    return value;
}

// A path read from a file that holds a NUL names nothing: the system would see only the
// part before it.
bool IsUsablePath(std::string_view path) {
    return !path.empty() && path.find('\0') == std::string_view::npos;
}

bool IsAbsolutePath(std::string_view path) {
    return IsUsablePath(path) && fs::path(path).is_absolute();
}

IndexSettingsLoad Refused(SettingsLoadOutcome outcome, std::string message, const char* title,
                          const IndexSettings& current) {
    IndexSettingsLoad load;
    load.outcome = outcome;
    load.message = std::move(message);
    load.title = title;
    load.settings = current;
    return load;
}

IndexSettingsLoad ReadError(const std::string& description, const IndexSettings& current) {
    return Refused(SettingsLoadOutcome::ReadError, kLoadSettingsError + description,
                   kLoadConfigTitle, current);
}

// Splits a box's lines and keeps those that exist under the top folder; returns the
// new box text.
template <typename Drop>
std::string KeepExisting(const std::string& topFolder, std::string_view box, Drop drop) {
    std::vector<std::string> list;
    const int count = SplitLines(box, list);
    if (count == 0)
        return {};
    drop(topFolder, list, count);
    return JoinLines(list, false);
}

template <typename Exists>
int DropMissing(const std::string& topFolder, std::vector<std::string>& list, int count,
                Exists exists) {
    const std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(count, 0)));
    std::size_t kept = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::string& entry = list[k];
        // Entries may be written with "\" (as on Windows); the run reads it as "/".
        std::string path = topFolder + entry;
        std::replace(path.begin() + static_cast<std::ptrdiff_t>(topFolder.size()), path.end(), '\\',
                     '/');
        if (IsUsablePath(entry) && IsUsablePath(topFolder) && exists(path)) {
            if (kept != k)
                list[kept] = std::move(list[k]);
            ++kept;
        }
    }
    list.resize(std::max<std::size_t>(kept, 1));
    if (kept == 0)
        list[0].clear();
    return static_cast<int>(kept);
}

} // namespace

Status CheckIndexSettingsWritable(const IndexSettings& settings) {
    for (const TextRecord& record : kTextRecords)
        if ((settings.*record.value).find('"') != std::string::npos)
            return Status::InvalidInput(
                std::string("A double quote (\") cannot be saved in a settings file; "
                            "remove it from the ") +
                record.name + ".");
    if (!IsStorableMinimumFilesize(settings.minimumFilesize))
        return Status::InvalidInput("The minimum file size " + settings.minimumFilesize +
                                    " is not a whole number of bytes from 0 to " +
                                    std::to_string(kMaxMinimumFilesize) + ".");
    for (const CheckRecord& record : kCheckRecords)
        if (!IsCheckValue(settings.*record.value))
            return Status::InvalidInput(std::string("The value of the check box '") + record.name +
                                        "' is " + std::to_string(settings.*record.value) +
                                        ", not 0, 1 or 2.");
    if (settings.includeDocuments != 0 && settings.includeDocuments != 1)
        return Status::InvalidInput("The value of the check box 'include documents' is " +
                                    std::to_string(settings.includeDocuments) + ", not 0 or 1.");
    return Status::Ok();
}

std::string FormatIndexSettings(const IndexSettings& settings) {
    std::string out;
    AppendQuoted(out, kIndexSettingsHeader);
    for (const TextRecord& record : kTextRecords)
        AppendQuoted(out, settings.*record.value);
    for (const CheckRecord& record : kCheckRecords) {
        out += std::to_string(settings.*record.value);
        out += kCrLf;
    }
    // Only a project that reads documents says so: every other file stays as it was
    // before the option, for the versions that read twelve records.
    if (settings.includeDocuments == 1) {
        out += '1';
        out += kCrLf;
    }
    return out;
}

Status WriteIndexSettings(const std::string& path, const IndexSettings& settings) {
    if (Status refused = CheckIndexSettingsWritable(settings); !refused.ok())
        return refused.WithPrefix(kSaveSettingsError);
    return ReplaceFileWith(path, FormatIndexSettings(settings)).WithPrefix(kSaveSettingsError);
}

IndexSettingsLoad ParseIndexSettings(std::string_view bytes, const IndexSettings& current) {
    RecordReader reader(bytes);
    std::optional<std::string_view> records[12];
    for (int k = 0; k < 5; ++k)
        if (!(records[k] = reader.Next()))
            return ReadError(kInputPastEndOfFile, current);

    // A settings file of this module holds a full folder path here or nothing; anything
    // else means the file is of another kind, and reading it further makes no sense.
    const std::string_view output = *records[4];
    if (!output.empty() && !IsAbsolutePath(output))
        return Refused(SettingsLoadOutcome::InvalidInput, kInvalidSettingsInput, kLoadSettingsTitle,
                       current);

    for (int k = 5; k < 12; ++k)
        if (!(records[k] = reader.Next()))
            return ReadError(kInputPastEndOfFile, current);
    // The run would take the leading number of anything else ("12x" as 12, "-5" as no
    // minimum) and select files by a size the file does not say.
    if (!IsStorableMinimumFilesize(*records[8]))
        return ReadError("Invalid minimum file size in record 9: not a whole number of bytes "
                         "from 0 to " +
                             std::to_string(kMaxMinimumFilesize) + ".",
                         current);
    int checks[3];
    for (int k = 0; k < 3; ++k) {
        const std::optional<int> value = CheckValue(*records[9 + k]);
        if (!value)
            return ReadError("Invalid check box value in record " + std::to_string(10 + k) + ".",
                             current);
        checks[k] = *value;
    }
    // Record 13 is there only when documents are included; a file without it is one
    // written before the option or with the option off.
    int includeDocuments = 0;
    if (const std::optional<std::string_view> documents = reader.Next();
        documents && !TrimSpaces(*documents).empty()) {
        const std::optional<int> value = CheckValue(*documents);
        if (!value || *value == 2)
            return ReadError("Invalid check box value in record 13.", current);
        includeDocuments = *value;
    }

    // Every record has passed: only now is the file's content taken.
    IndexSettingsLoad load;
    IndexSettings& s = load.settings;
    s.projectName = *records[1];
    s.title = *records[2];
    s.excludedFilepaths = *records[3];
    for (int k = 0; k < 3; ++k)
        s.*kCheckRecords[k].value = checks[k];
    s.includeDocuments = includeDocuments;

    s.outputFolder = output;
    if (!FolderExists(s.outputFolder))
        s.outputFolder.clear();
    // The index file path is the output folder followed by the file name.
    EnsureTrailingSeparator(s.outputFolder);

    s.topFolder = TrimSpaces(*records[5]);
    if (!IsAbsolutePath(s.topFolder) || !FolderExists(s.topFolder))
        s.topFolder.clear();
    EnsureTrailingSeparator(s.topFolder);

    if (!s.topFolder.empty()) {
        s.excludedFiles = KeepExisting(s.topFolder, *records[6], DropMissingExcludedFiles);
        s.includedFolders = KeepExisting(s.topFolder, *records[7], DropMissingSubfolders);
    }
    s.minimumFilesize = *records[8];
    return load;
}

IndexSettingsLoad LoadIndexSettingsFile(const std::string& path, const IndexSettings& current) {
    if (!IsUsablePath(path))
        return ReadError(SystemError(ENOENT), current);
    // Opened without blocking and read only when it is a regular file: a pipe or a
    // device in its place would hold the program up for good.
    std::string bytes;
    if (const Status read = ReadRegularFile(path, bytes, kMaxIndexSettingsFileSize); !read.ok())
        return ReadError(read.code() == StatusCode::kInvalidInput
                             ? "The file is too large to be a settings file."
                             : read.message(),
                         current);
    return ParseIndexSettings(bytes, current);
}

int DropMissingExcludedFiles(const std::string& topFolder, std::vector<std::string>& list,
                             int count) {
    return DropMissing(topFolder, list, count, [](const std::string& p) { return FileExists(p); });
}

int DropMissingSubfolders(const std::string& topFolder, std::vector<std::string>& list, int count) {
    return DropMissing(topFolder, list, count,
                       [](const std::string& p) { return FolderExists(p); });
}

std::string DefaultIndexSettingsPath() {
    const std::string folder = GetText(TextId::DataFolderName);
    if (folder.empty())
        return {};
    return GetDataFilePath(kDefaultIndexSettingsFile, folder);
}

} // namespace trovella
