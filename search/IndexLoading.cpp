#include "search/IndexLoading.h"

#include "base/Codec1252.h"
#include "base/FileSystemQueries.h"
#include "base/Hashing.h"
#include "base/NumberFormat.h"
#include "base/OutputLock.h"
#include "base/PathNames.h"
#include "base/RegularFile.h"
#include "base/ReplaceFile.h"
#include "base/SqueezeBinding.h"
#include "base/Strings.h"
#include "indexing/Companion.h"
#include "indexing/DataFile.h"
#include "indexing/IndexTextReader.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace trovella {

namespace {

std::size_t FileNameStart(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string SearchableWordsLabel(std::uint64_t words, std::size_t files) {
    return "There are " + GroupDigits(static_cast<long long>(words)) + " searchable words in " +
           (files == 1 ? std::string("one file.")
                       : GroupDigits(static_cast<long long>(files)) + " files.");
}

// Where the disk-space message says the data file was to go: on Linux there are no
// drive letters, so it names the data file's folder.
std::string DataFileFolder(const std::string& dataFile) {
    const std::string folder = std::filesystem::path(dataFile).parent_path().string();
    return Utf8To1252(folder.empty() ? "." : folder);
}

// The labels of a loaded index.
void ShowLoaded(const LoadedIndex& index, Host& host) {
    host.SetLabel(Field::SearchableWords, SearchableWordsLabel(index.NumWords(), index.NumFiles()));
    host.SetLabel(Field::IndexTitle, index.Title());
}

bool StopRequested(const IndexLoadRequest& request) {
    return request.control && request.control->StopRequested();
}

// The locks a search holds while it writes a file of an index (OutputLock.h).
struct SearchLocks {
    OutputLock searches, files;

    enum class Taken {
        Held,     // both, or what the folder takes
        IndexRun, // an index run holds the files
        Stopped,  // the search was stopped while it waited
        TimedOut, // another search held the searches' lock all the while
    };

    // Takes both for the files of lockedFile; while another search holds the searches'
    // lock (it writes the data file, which takes a while for a large index), waits for it,
    // with the results box saying so.
    Taken Take(const std::string& lockedFile, const IndexLoadRequest& request, Host& host) {
        const auto start = std::chrono::steady_clock::now();
        bool told = false;
        while (searches.TryLock(lockedFile, OutputLock::Kind::Searches) ==
               OutputLock::Result::Busy) {
            if (!told) {
                host.SetLabel(Field::SearchResults,
                              std::string(kCrLf) + "Waiting for another search of this index ...");
                told = true;
            }
            host.Yield();
            if (StopRequested(request))
                return Taken::Stopped;
            if (std::chrono::steady_clock::now() - start > kLongestWaitForSearch)
                return Taken::TimedOut;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (told)
            host.SetLabel(Field::SearchResults, "");
        return files.TryLock(lockedFile) == OutputLock::Result::Busy ? Taken::IndexRun
                                                                     : Taken::Held;
    }

    // Both when both are free at once; false otherwise.
    bool TakeNow(const std::string& lockedFile) {
        return searches.TryLock(lockedFile, OutputLock::Kind::Searches) !=
                   OutputLock::Result::Busy &&
               files.TryLock(lockedFile) != OutputLock::Result::Busy;
    }
};

// The failure of a search that did not get the locks.
Status NotTaken(SearchLocks::Taken taken) {
    switch (taken) {
    case SearchLocks::Taken::IndexRun:
        return Status::Unavailable(kIndexBeingWrittenText);
    case SearchLocks::Taken::TimedOut:
        return Status::Unavailable(kOtherSearchWritingText);
    case SearchLocks::Taken::Stopped:
    case SearchLocks::Taken::Held:
        break;
    }
    return Status::Unavailable("stopped");
}

// Builds the data file at dataFile from the occurrence rows at rows (the results box shows
// the progress line while it runs), with the RowChecksum of every row into rowChecks; ok or
// the error. need: the data file's length.
Status CreateDataFile(FileSystem& fs, IndexTextCursor& rows, const std::string& dataFile,
                      std::uint64_t words, std::uint32_t width, std::uint64_t textLength,
                      std::uint64_t need, const std::string& lockedFile,
                      const IndexLoadRequest& request, Host& host,
                      std::vector<std::uint64_t>& rowChecks) {
    // The data file is never built while a run replaces the index, nor by two searches at
    // once: a search that waited for another one takes the file that one built, held
    // against the rows all the same.
    SearchLocks locks;
    if (const SearchLocks::Taken taken = locks.Take(lockedFile, request, host);
        taken != SearchLocks::Taken::Held)
        return NotTaken(taken);
    if (CheckDataFile(dataFile, need - 4, textLength) == DataFileState::Matches)
        return ReadRowChecks(rows, words, width, rowChecks);
    host.SetLabel(Field::SearchResults, std::string(kCrLf) + "Now creating data file ...");
    host.Yield();
    const Status status = RebuildDataFile(fs, dataFile, rows, words, width, textLength, &rowChecks);
    host.SetLabel(Field::SearchResults, status.message());
    return status;
}

// Whether new files can be made in the folder of path.
bool FolderTakesNewFiles(const std::string& path) {
    const std::string folder = FolderPart(path);
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace

std::string CachedDataFilePathFor(const std::string& indexFile) {
    std::error_code ec;
    std::string folder = std::filesystem::absolute(FolderPart(indexFile), ec).string();
    const std::string data = DataFilePathFor(indexFile);
    return GetCacheFilePath(HexOf(Fnv1a64(folder)) + "-" + data.substr(FileNameStart(data)),
                            kTextCopyFolder);
}

bool IsIndexFileName(std::string_view path) {
    return path.find(kIndexFileMark, FileNameStart(path)) != std::string_view::npos;
}

bool CheckIndexFileName(std::string_view path, Host& host) {
    if (IsIndexFileName(path))
        return true;
    host.Message("Index file names must end in '_index.trvl'.", "Invalid input",
                 MsgIcon::Exclamation, MsgButtons::Ok);
    return false;
}

std::string DataFilePathFor(const std::string& indexFile) {
    const std::size_t at = indexFile.find(kIndexFileMark, FileNameStart(indexFile));
    if (at == std::string::npos)
        return "";
    return indexFile.substr(0, at) + "_data.trvl";
}

std::string TextCopyPathFor(const std::string& indexFile) {
    const std::string name = indexFile.substr(FileNameStart(indexFile)) + "d";
    std::string path = GetDataFilePath(name, kTextCopyFolder);
    if (path.empty()) {
        std::error_code ec;
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path(ec) / kTextCopyFolder;
        std::filesystem::create_directories(folder, ec);
        path = (folder / name).string();
    }
    // Two searches of indexes of the same name, or two searches of one index, at the same
    // time must not share a copy.
    return TemporaryPathBeside(path);
}

bool DataFileNeed(std::uint64_t rowWidth, std::uint64_t numWords, std::uint64_t& need) {
    std::uint64_t matrix = 0;
    if (__builtin_mul_overflow(rowWidth, numWords, &matrix) || matrix > INT64_MAX - 4)
        return false;
    need = matrix + 4;
    return true;
}

namespace {

// The file list and lexicon of contents into index, with the row checks the search
// computed from the index text, textLength as the text's length and mark as the index
// file's; ok or the error that the load shows.
Status TakeHeader(const IndexContents& contents, std::vector<std::uint64_t> rowChecks,
                  std::uint64_t textLength, const IndexFileMark& mark, LoadedIndex& index) {
    CompanionParts parts;
    parts.madeBySearch = true;
    parts.index = mark;
    parts.textLength = textLength;
    parts.title = contents.lexicon.title;
    parts.files.assign(contents.files.begin(), contents.files.end());
    parts.lexicon.reserve(contents.lexicon.words.size());
    for (const LexiconLine& line : contents.lexicon.words)
        parts.lexicon.emplace_back(line.word, line.id);
    parts.rowChecks = std::move(rowChecks);
    std::string dataFile = std::move(index.dataFile);
    index = LoadedIndex::FromParts(parts);
    index.dataFile = std::move(dataFile);
    if (!index.Image())
        return Status::InvalidInput("Overflow");
    return Status::Ok();
}

// Whether the data file of index is there and belongs to it; it is then open for the
// search's reads.
bool DataFileMatches(LoadedIndex& index) {
    return index.OpenDataFile() == DataFileState::Matches;
}

enum class CompanionFound {
    None,     // none, one that is damaged or of another format, one without row checks,
              // or one a search made for another index file: the index file is read
    Usable,   // it belongs to the index file as it is now
    Mismatch, // the index file was changed or damaged since the index run wrote both
    Busy,     // an index run is replacing the files now, or another search wrote them for
              // too long
    Stopped,  // the search was stopped while it waited for another one
};

// The companion beside dataFile, read for indexFile. One whose index file's size or time
// differs is still usable when the index file's bytes are those it was written for (a
// copied or restored index); it is then stamped anew, so that the next search does not
// read the whole index file again. mark: the index file's size and time now.
CompanionFound FindCompanion(const IndexLoadRequest& request, const IndexFileMark& mark,
                             const std::string& dataFile, Host& host, Status& busy,
                             std::shared_ptr<const CompanionImage>& found) {
    const std::string& indexFile = request.indexFile;
    const bool copy = request.copyCompanion;
    if (mark.size == 0 && mark.modifiedNs == 0)
        return CompanionFound::None; // the index file's stamp could not be had
    auto image = std::make_shared<CompanionImage>();
    const std::string path = CompanionPathFor(dataFile);
    // Without row checks (an earlier version's search made it) no row read could be
    // checked: the index text gives them.
    if (path.empty() || !image->file.Open(path, kMaxCompanionSize, copy).ok() ||
        !image->companion.Parse(image->file.Bytes()) || !image->companion.HasRowChecks())
        return CompanionFound::None;
    IndexFileMark now = mark;
    const IndexFileMark& was = image->companion.Index();
    if (!now.SameStamp(was)) {
        // A run may be putting a new index and companion in place.
        SearchLocks locks;
        if (const SearchLocks::Taken taken = locks.Take(indexFile, request, host);
            taken != SearchLocks::Taken::Held) {
            busy = NotTaken(taken);
            return taken == SearchLocks::Taken::Stopped ? CompanionFound::Stopped
                                                        : CompanionFound::Busy;
        }
        if (now.size != was.size || !MarkIndexFile(indexFile, now, true) ||
            now.checksum != was.checksum)
            // Only an index run writes an index file with its companion, so one that no
            // longer matches was changed since. A companion a search made is only a copy.
            return image->companion.MadeBySearch() ? CompanionFound::None
                                                   : CompanionFound::Mismatch;
        std::string restamped = RestampCompanion(image->file.Bytes(), now);
        (void)ReplaceFileWith(path, restamped, false);
        // The load goes on with the companion as stamped anew: it belongs to the index file
        // as it is now, also when the data file is made again from the index text.
        auto fresh = std::make_shared<CompanionImage>();
        fresh->built = std::move(restamped);
        if (!fresh->companion.Parse(fresh->built))
            return CompanionFound::None;
        image = std::move(fresh);
    }
    found = std::move(image);
    return CompanionFound::Usable;
}

// Keeps the companion that index was built into beside its data file, for the next
// search, stamped with the index file it was read from (mark: its size and time when the
// reading began); not when an index run holds the files, or the index file changed
// meanwhile.
void SaveCompanion(const std::string& indexFile, const LoadedIndex& index,
                   const IndexFileMark& mark) {
    const std::shared_ptr<const CompanionImage>& image = index.Image();
    if (!image || image->built.empty() || image->built.size() > kMaxCompanionSize)
        return;
    SearchLocks locks;
    IndexFileMark now;
    if (!locks.TakeNow(indexFile) || !MarkIndexFile(indexFile, now, true) || !now.SameStamp(mark))
        return;
    // A companion that cannot be written costs the next search its time, nothing else.
    (void)ReplaceFileWith(CompanionPathFor(index.dataFile), RestampCompanion(image->built, now),
                          false);
}

} // namespace

Status ReadIndexFile(const std::string& textCopy, const IndexLoadRequest& request, Host& host,
                     LoadedIndex& index, const IndexFileMark& mark) {
    std::string text;
    if (Status read = ReadRegularFile(textCopy, text); !read.ok())
        return read;
    IndexContents contents;
    if (Status read = ReadIndexHeader(text, contents, UnsafePaths::Keep); !read.ok())
        return read;
    // Rows are 32-bit in the search; the reader already refused counts that the text
    // cannot back, so only a text of many gigabytes could exceed these.
    if (contents.files.size() > UINT32_MAX || contents.lexicon.words.size() > INT32_MAX)
        return Status::InvalidInput("Overflow");
    const auto width = static_cast<std::uint32_t>(contents.files.size());
    const std::uint64_t words = contents.lexicon.words.size();
    // An index read from its companion keeps it: only its data file is made here.
    std::shared_ptr<const CompanionImage> companion = index.Image();
    if (companion && !companion->companion.Index().SameStamp(mark))
        companion.reset();

    std::uint64_t need = 0;
    if (!DataFileNeed(width, words, need))
        return Status::InvalidInput("Overflow");
    std::string dataFile = index.dataFile;
    std::string lockedFile = request.indexFile;
    bool matches = false;
    for (int place = 0; place < 2 && !matches; ++place) {
        switch (CheckDataFile(dataFile, need - 4, text.size())) {
        case DataFileState::Matches:
            matches = true; // reused
            continue;
        case DataFileState::Empty:
            DeleteFileForce(dataFile, true, true, true);
            break;
        case DataFileState::Missing:
        case DataFileState::Mismatch:
            break;
        }
        if (place == 1 || request.indexFile.empty() || FolderTakesNewFiles(dataFile))
            break;
        dataFile = CachedDataFilePathFor(request.indexFile);
        lockedFile = dataFile;
    }

    if (!matches) {
        double freeBytes = 0, totalBytes = 0;
        const FreeSpaceQuery query = request.freeSpace ? request.freeSpace : GetFreeSpace;
        if (query(dataFile, freeBytes, totalBytes) == 0 && freeBytes < static_cast<double>(need)) {
            host.Message("There is not enough space on the disk of " + DataFileFolder(dataFile) +
                             " to create the data file." + kCrLf + kCrLf +
                             "You could try moving the index file to a disk with more space.",
                         "Insufficient disk space", MsgIcon::Critical, MsgButtons::Ok);
            return Status::Unavailable("Not enough disk space to create the data file.");
        }
    }

    // The rows follow the lexicon; errors name the line of the whole text. Every row is
    // read, whether the data file is made from them or only held against them: a search
    // answers from no row it cannot check.
    IndexTextCursor rows(text);
    std::string_view skipped;
    while (rows.Offset() < contents.rowsOffset && rows.NextLine(skipped)) {
    }
    std::vector<std::uint64_t> rowChecks;
    if (matches) {
        if (Status read = ReadRowChecks(rows, words, width, rowChecks); !read.ok())
            return read.WithPrefix("Error when reading the occurrence rows: ");
    } else {
        FileSystem& fs = request.fileSystem ? *request.fileSystem : RealFileSystem();
        if (Status made = CreateDataFile(fs, rows, dataFile, words, width, text.size(), need,
                                         lockedFile, request, host, rowChecks);
            !made.ok())
            return made.WithPrefix("Error when creating data file: ");
    }
    // The companion an index run wrote holds the checksums of the rows it wrote: rows of
    // the text that differ mean an index file changed in place since.
    if (companion) {
        const Companion& run = companion->companion;
        if (run.NumFiles() != width || run.NumWords() != words)
            return Status::InvalidInput(CompanionMismatchText(request.indexFile));
        for (std::uint32_t row = 1; row <= rowChecks.size(); ++row)
            if (run.RowCheck(row) != rowChecks[row - 1])
                return Status::InvalidInput(CompanionMismatchText(request.indexFile));
    }
    index.dataFile = dataFile;
    if (Status taken = TakeHeader(contents, std::move(rowChecks), text.size(), mark, index);
        !taken.ok())
        return taken;
    if (companion)
        index.SetImage(companion);
    // Read through the data file as it is checked now: one that an index run put in its
    // place since the rows were read is not this index's.
    if (!DataFileMatches(index))
        return Status::Unavailable(kIndexBeingWrittenText);
    return Status::Ok();
}

Status DecompressIndexFile(const std::string& indexFile, const std::string& textCopy,
                           std::int32_t& code) {
    code = 0;
    const SqueezeApi* squeeze = nullptr;
    if (Status bound = BindSqueeze(squeeze); !bound.ok())
        return bound;
    if (squeeze->alb() == 0)
        return Status::Unavailable("Allocation error when reading the index file.");
    code = squeeze->dcf(indexFile.c_str(), textCopy.c_str(), 0);
    squeeze->dalb();
    if (code >= 0)
        return Status::Ok();
    return Status::InvalidInput("Error when reading the index file:" + std::to_string(code));
}

namespace {

// The load of an existing index file whose size and time are mark (all zero when they
// could not be had).
bool LoadIndexFile(const IndexLoadRequest& request, const IndexFileMark& mark, Host& host,
                   LoadedIndex& index) {
    const std::string& indexFile = request.indexFile;

    // The companion, beside the data file where the index run or an earlier search left it.
    LoadedIndex loaded;
    loaded.dataFile = DataFilePathFor(indexFile);
    std::shared_ptr<const CompanionImage> image;
    CompanionFound found = CompanionFound::None;
    Status busy;
    if (request.useCompanion) {
        found = FindCompanion(request, mark, loaded.dataFile, host, busy, image);
        if (found == CompanionFound::None && !FolderTakesNewFiles(indexFile)) {
            const std::string cached = CachedDataFilePathFor(indexFile);
            found = FindCompanion(request, mark, cached, host, busy, image);
            if (found != CompanionFound::None)
                loaded.dataFile = cached;
        }
    }
    if (found == CompanionFound::Stopped)
        return false;
    if (found == CompanionFound::Busy || found == CompanionFound::Mismatch) {
        const std::string text =
            found == CompanionFound::Busy ? busy.message() : CompanionMismatchText(indexFile);
        host.Message(text, "Error", MsgIcon::Critical, MsgButtons::Ok);
        host.SetLabel(Field::SearchableWords, text);
        return false;
    }
    if (found == CompanionFound::Usable) {
        loaded.SetImage(image);
        // The data file of an index in a folder that takes no new files may lie in the
        // cache folder, beside a companion that lies with the index.
        bool matches = DataFileMatches(loaded);
        if (!matches && !FolderTakesNewFiles(indexFile)) {
            loaded.dataFile = CachedDataFilePathFor(indexFile);
            matches = DataFileMatches(loaded);
        }
        if (matches) {
            ShowLoaded(loaded, host);
            index = std::move(loaded);
            return true;
        }
        loaded.dataFile = DataFilePathFor(indexFile);
    }

    const std::string textCopy = TextCopyPathFor(indexFile);
    std::int32_t code = 0;
    if (const Status decompressed = DecompressIndexFile(indexFile, textCopy, code);
        !decompressed.ok() && code == 0) {
        host.Message(decompressed.message(), "Error", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
    if (code < 0) {
        DeleteFileForce(textCopy, true, true, true);
        host.Message("Error when reading the index file:" + std::to_string(code) + kCrLf +
                         "Probably the index file is incomplete or corrupted." + kCrLf +
                         "Try using the index module to recreate the index file.",
                     "Error", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }

    const Status read = ReadIndexFile(textCopy, request, host, loaded, mark);
    if (read.ok()) {
        SaveCompanion(indexFile, loaded, mark);
        ShowLoaded(loaded, host);
    }
    DeleteFileForce(textCopy, true, true, true);
    if (!read.ok() && StopRequested(request))
        return false; // stopped while it waited for another search: nothing to tell
    if (!read.ok()) {
        host.Message(read.message(), "Error", MsgIcon::Exclamation, MsgButtons::Ok);
        host.SetLabel(Field::SearchableWords, read.message());
        return false;
    }
    index = std::move(loaded);
    return true;
}

} // namespace

bool LoadIndex(const IndexLoadRequest& request, Host& host, LoadedIndex& index) {
    const std::string& indexFile = request.indexFile;
    // The index-file button refuses such names; a caller that did not ask gets the same.
    if (!CheckIndexFileName(indexFile, host))
        return false;
    if (const std::string kind = NotRegularFileKind(indexFile); !kind.empty()) {
        host.Message(IndexNotAFileText(Utf8To1252(indexFile), kind), request.searchButtonCaption,
                     MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    if (!FileExists(indexFile)) {
        host.Message(std::string("The index file does not exist.") + kCrLf +
                         "Perhaps it has not yet been created by the index module.",
                     request.searchButtonCaption, MsgIcon::Exclamation, MsgButtons::Ok);
        return false;
    }
    // Its size and time before it is read: a companion is held against them, a companion
    // made from it is saved only while they stay, and a replacement since shows at the
    // next search.
    IndexFileMark mark;
    const bool marked = MarkIndexFile(indexFile, mark, false);
    if (!marked)
        mark = IndexFileMark{};
    if (!LoadIndexFile(request, mark, host, index))
        return false;
    index.loaded = marked;
    index.loadedFrom = mark;
    return true;
}

CompanionReload ReloadIfCompanionDamaged(const IndexLoadRequest& request, Host& host,
                                         LoadedIndex& index) {
    if (!index.CompanionDamaged())
        return CompanionReload::NotDamaged;
    // It is only a copy of what the index file holds: made again, not reported. The load
    // passes it by and writes the new one over it.
    IndexLoadRequest again = request;
    again.useCompanion = false;
    LoadedIndex reloaded;
    if (!LoadIndex(again, host, reloaded))
        return CompanionReload::Failed;
    index = std::move(reloaded);
    return CompanionReload::Reloaded;
}

std::string IndexNotAFileText(const std::string& shownPath, const std::string& kind) {
    return "The index file " + shownPath + " is " + kind + ", not a regular file.";
}

std::string CompanionMismatchText(const std::string& indexFile) {
    const std::string data = DataFilePathFor(indexFile);
    return "The index file " + Utf8To1252(indexFile) +
           " does not match its companion file: it was changed or damaged after it was "
           "written." +
           kCrLf + "Try using the index module to recreate the index file." + kCrLf +
           "If another index file was copied over it, delete " +
           Utf8To1252(CompanionPathFor(data)) + " to search that one.";
}

} // namespace trovella
