#include "search/SearchSettingsFile.h"

#include "base/Codec1252.h"
#include "base/FileSystemQueries.h"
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

constexpr std::string_view kIndexFileMark = "_index.trvl";

// --- writing ---------------------------------------------------------------------

struct TextValue {
    const char* name;
    const std::string SearchSettings::*value;
};

// The texts written between double quotes.
constexpr TextValue kQuotedTexts[] = {
    {"maximum number of extracts", &SearchSettings::maxNumExtracts},
    {"index file", &SearchSettings::indexFile},
    {"top folder", &SearchSettings::topFolder},
    {"index title", &SearchSettings::indexTitle},
    {"single indexed file", &SearchSettings::singleFile},
};

struct NumberValue {
    const char* name; // as shown in a refusal: "The <name> is 5, not <range>."
    int SearchSettings::*value;
    int highest; // values run from 0 to highest
    const char* range;
};

// The numbers of lines 2 and 4 to 9, in file order.
constexpr NumberValue kNumbers[] = {
    {"list index of the search type", &SearchSettings::searchType, 2, "0, 1 or 2"},
    {"list index of the size of extract", &SearchSettings::sizeOfExtract, 8, "0 to 8"},
    {"value of the check box 'sort files by occurrence'", &SearchSettings::sortMatches, 1,
     "0 or 1"},
    {"value of the check box 'generate report on completion of search'",
     &SearchSettings::generateReport, 1, "0 or 1"},
    {"value of the check box 'include descriptions in report'",
     &SearchSettings::displayDescriptions, 1, "0 or 1"},
    {"value of the check box 'include filepaths in HTML report'", &SearchSettings::displayFilepaths,
     1, "0 or 1"},
    {"value of the check box 'on quit delete the data file'", &SearchSettings::onQuitDeleteDataFile,
     1, "0 or 1"},
};

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

void AppendLine(std::string& out, std::string_view value) {
    out += value;
    out += kCrLf;
}

void AppendQuoted(std::string& out, std::string_view value) {
    out += '"';
    out += value;
    out += '"';
    out += kCrLf;
}

// --- reading ---------------------------------------------------------------------

// Takes a settings file one line at a time, each line one field.
class FieldReader {
public:
    explicit FieldReader(std::string_view bytes) : bytes_(bytes) {}

    // The field of the next line; nullopt when the file has no further line.
    std::optional<std::string_view> Next() {
        if (pos_ >= bytes_.size())
            return std::nullopt;
        const std::size_t end = std::min(bytes_.find_first_of("\r\n", pos_), bytes_.size());
        std::string_view line = bytes_.substr(pos_, end - pos_);
        pos_ = end;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r')
            ++pos_;
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n')
            ++pos_;

        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos)
            return std::string_view();
        line.remove_prefix(start);
        if (line.front() == '"') {
            line.remove_prefix(1);
            return line.substr(0, line.find('"'));
        }
        return line.substr(0, line.find(','));
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The field as a whole number (surrounding blanks allowed, values beyond the int range
// held at its ends); nullopt when it is no number.
std::optional<long long> Integer(std::string_view field) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    if (field.empty())
        return std::nullopt;
    long long value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = std::min<long long>(value * 10 + (c - '0'), 1LL << 32);
    }
    return negative ? -value : value;
}

// The field as a number from 0 to highest; nullopt when it is no number or out of range.
std::optional<int> NumberIn(std::string_view field, int highest) {
    const std::optional<long long> value = Integer(field);
    if (!value || *value < 0 || *value > highest)
        return std::nullopt;
    return static_cast<int>(*value);
}

// Whether the field is the number 1 (any other number gives false); nullopt when it is
// no number.
std::optional<bool> IsOne(std::string_view field) {
    const std::optional<long long> value = Integer(field);
    if (!value)
        return std::nullopt;
    return *value == 1;
}

// A path read from a file that holds a NUL names nothing: the system would see only the
// part before it.
bool IsAbsolutePath(std::string_view path) {
    return !path.empty() && path.find('\0') == std::string_view::npos &&
           fs::path(path).is_absolute();
}

std::string_view BareName(std::string_view path) {
    std::size_t k = path.size();
    while (k > 0 && !IsPathSeparator(path[k - 1]))
        --k;
    return path.substr(k);
}

} // namespace

// A number outside its list would stop every later read; the search words are the last
// line, so a double quote there spoils only themselves and is kept, as typed.
Status CheckSearchSettingsWritable(const SearchSettings& settings) {
    for (const TextValue& text : kQuotedTexts) {
        const std::string& value = settings.*text.value;
        if (value.find('"') != std::string::npos)
            return Status::InvalidInput(
                std::string("A double quote (\") cannot be saved in a settings file; "
                            "remove it from the ") +
                text.name + ".");
        if (HasLineBreak(value))
            return Status::InvalidInput(
                std::string("A line break cannot be saved in a settings file; remove it "
                            "from the ") +
                text.name + ".");
    }
    if (HasLineBreak(settings.searchWords))
        return Status::InvalidInput("A line break cannot be saved in a settings file; remove it "
                                    "from the search words.");
    for (const NumberValue& number : kNumbers) {
        const int value = settings.*number.value;
        if (value < 0 || value > number.highest)
            return Status::InvalidInput(std::string("The ") + number.name + " is " +
                                        std::to_string(value) + ", not " + number.range + ".");
    }
    return Status::Ok();
}

std::string FormatSearchSettings(const SearchSettings& settings) {
    std::string out;
    AppendQuoted(out, kSearchSettingsHeader);
    AppendLine(out, std::to_string(settings.searchType));
    AppendQuoted(out, settings.maxNumExtracts);
    AppendLine(out, std::to_string(settings.sizeOfExtract));
    AppendLine(out, std::to_string(settings.sortMatches));
    AppendLine(out, std::to_string(settings.generateReport));
    AppendLine(out, std::to_string(settings.displayDescriptions));
    AppendLine(out, std::to_string(settings.displayFilepaths));
    AppendLine(out, std::to_string(settings.onQuitDeleteDataFile));
    AppendQuoted(out, settings.indexFile);
    AppendQuoted(out, settings.topFolder);
    AppendQuoted(out, settings.indexTitle);
    AppendLine(out, settings.htmlReport ? "1" : "0");
    AppendLine(out, settings.searchAllFiles ? "1" : "0");
    AppendQuoted(out, settings.singleFile);
    AppendLine(out, settings.searchWords);
    if (settings.ignoreAccents)
        AppendLine(out, "1");
    return out;
}

Status WriteSearchSettings(const std::string& path, const SearchSettings& settings) {
    if (Status refused = CheckSearchSettingsWritable(settings); !refused.ok())
        return refused.WithPrefix(kSaveSearchSettingsError);
    return ReplaceFileWith(path, FormatSearchSettings(settings))
        .WithPrefix(kSaveSearchSettingsError);
}

SearchSettingsLoad ParseSearchSettings(std::string_view bytes) {
    SearchSettingsLoad load;
    SearchSettings& s = load.settings;
    FieldReader reader(bytes);
    // Whether the load stopped at the end of the file rather than at a field that is
    // not what its line holds.
    bool pastEnd = false;
    const auto next = [&]() {
        std::optional<std::string_view> field = reader.Next();
        pastEnd = !field;
        return field;
    };
    // Each step reads one line into the settings; false stops the load there.
    const auto read = [&]() -> bool {
        if (!next()) // the header, never compared
            return false;
        for (std::size_t k = 0; k < std::size(kNumbers); ++k) {
            const std::optional<std::string_view> field = next();
            if (!field)
                return false;
            const std::optional<int> value = NumberIn(*field, kNumbers[k].highest);
            if (!value)
                return false;
            s.*kNumbers[k].value = *value;
            if (k == 0) { // line 3 follows the search type
                const std::optional<std::string_view> max = next();
                if (!max)
                    return false;
                s.maxNumExtracts = *max;
            }
        }
        const std::optional<std::string_view> index = next();
        if (!index)
            return false;
        load.fileIndexFile = TrimSpaces(*index);
        const std::optional<std::string_view> top = next();
        if (!top)
            return false;
        load.fileTopFolder = TrimSpaces(*top);
        const std::optional<std::string_view> title = next();
        if (!title)
            return false;
        s.indexTitle = *title;
        for (bool SearchSettings::*choice :
             {&SearchSettings::htmlReport, &SearchSettings::searchAllFiles}) {
            const std::optional<std::string_view> field = next();
            const std::optional<bool> one = field ? IsOne(*field) : std::nullopt;
            if (!one)
                return false;
            s.*choice = *one;
        }
        const std::optional<std::string_view> single = next();
        if (!single)
            return false;
        s.singleFile = *single;
        const std::optional<std::string_view> words = next();
        if (!words)
            return false;
        s.searchWords = *words;
        // The line that only a file saved with accents ignored has.
        if (const std::optional<std::string_view> accents = reader.Next())
            s.ignoreAccents = IsOne(*accents).value_or(false);
        return true;
    };
    load.complete = read();
    if (!load.complete) {
        load.message = pastEnd ? std::string(kLoadSearchSettingsError) + kSearchSettingsPastEnd
                               : kInvalidSearchSettingsInput;
        load.title = pastEnd ? kLoadSearchConfigTitle : kLoadSearchSettingsTitle;
    }

    // The folder and index file of the last run are kept only while they still exist.
    const std::string& top = load.fileTopFolder;
    if (!top.empty()) {
        if (IsAbsolutePath(top) && FolderExists(top)) {
            s.topFolder = top;
            EnsureTrailingSeparator(s.topFolder);
        } else {
            load.topFolderMissing = true;
        }
    }
    const std::string& index = load.fileIndexFile;
    if (IsAbsolutePath(index) && BareName(index).find(kIndexFileMark) != std::string_view::npos &&
        FileExists(index))
        s.indexFile = index;
    return load;
}

SearchSettingsLoad LoadSearchSettingsFile(const std::string& path) {
    const auto refused = [](const std::string& description) {
        SearchSettingsLoad load;
        load.message = kLoadSearchSettingsError + description;
        load.title = kLoadSearchConfigTitle;
        return load;
    };
    if (path.empty() || path.find('\0') != std::string::npos)
        return refused(std::strerror(ENOENT));
    // Opened without blocking and read only when it is a regular file: a pipe or a
    // device in its place would hold the program up for good.
    std::string bytes;
    if (const Status read = ReadRegularFile(path, bytes, kMaxSearchSettingsFileSize); !read.ok())
        return refused(read.code() == StatusCode::kInvalidInput
                           ? "The file is too large to be a settings file."
                           : read.message());
    return ParseSearchSettings(bytes);
}

std::string TopFolderNotFoundMessage(const std::string& folder) {
    // The folder is in the file system's encoding; the message is 1252 text.
    return "Top folder " + Utf8To1252(folder) + "\r\nfrom last run not found.";
}

std::string ProposedSettingsFileName(const std::string& indexFile) {
    if (indexFile.empty())
        return {};
    std::string name = FoldPathCase(BareName(indexFile));
    if (name.ends_with(kIndexFileMark))
        name.resize(name.size() - kIndexFileMark.size());
    return name + ".usrs";
}

std::string DefaultSearchSettingsPath() {
    const std::string folder = GetText(TextId::DataFolderName);
    if (folder.empty())
        return {};
    return GetDataFilePath(kDefaultSearchSettingsFile, folder);
}

} // namespace trovella
