#include "indexing/IndexRun.h"

#include "base/Codec1252.h"
#include "base/FileStamp.h"
#include "base/FileSystemQueries.h"
#include "base/Hashing.h"
#include "base/Lists.h"
#include "base/NumberFormat.h"
#include "base/OrderedWork.h"
#include "base/OutputLock.h"
#include "base/PathNames.h"
#include "base/ProgramFolder.h"
#include "base/ProgramTexts.h"
#include "base/ProgramVersion.h"
#include "base/SqueezeBinding.h"
#include "base/Strings.h"
#include "documents/DocumentQueue.h"
#include "indexing/Companion.h"
#include "indexing/DataFile.h"
#include "indexing/FileExtraction.h"
#include "indexing/FileSelection.h"
#include "indexing/FolderWalk.h"
#include "indexing/IndexText.h"
#include "indexing/Lexicon.h"
#include "indexing/ProjectName.h"
#include "indexing/RunHeads.h"
#include "indexing/RunStore.h"
#include "indexing/RunTexts.h"
#include "indexing/SelectionRules.h"
#include "squeeze/squeeze.h"
#include "text/CommonWords.h"
#include "text/WordExtractor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <future>
#include <system_error>
#include <unordered_map>

namespace trovella {

namespace {

// The caption of the run's button: the title of the run's message boxes.
constexpr const char* kCreateIndexFile = "Create index file";
constexpr const char* kListFiles = "List files";

// Paths are in the file system's encoding; messages and labels are Windows-1252.
std::string Shown(const std::string& path) {
    return Utf8To1252(path);
}

} // namespace

void ListingDisplay::OutputFile(std::int32_t number, const std::string& path) {
    OutputLine(std::to_string(number) + ". " + Shown(path));
}

namespace {

// The sentence of the result line that names the subfolders or files (what) the run could
// not read.
std::string LeftOutText(const std::vector<std::string>& paths, const std::string& what) {
    constexpr std::size_t kNamed = 3;
    std::string text = paths.size() == 1 ? "One " + what + " could not be read and was left out: "
                                         : GroupDigits(static_cast<long long>(paths.size())) + " " +
                                               what + "s could not be read and were left out: ";
    for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i)
        text += (i > 0 ? ", " : "") + Shown(paths[i]);
    if (paths.size() > kNamed)
        text += " and " + GroupDigits(static_cast<long long>(paths.size() - kNamed)) + " more";
    return text + ".";
}

} // namespace

namespace {

// The first documents with their reasons, and how many more.
std::string NamedDocuments(const std::vector<SkippedDocument>& documents) {
    constexpr std::size_t kNamed = 3;
    std::string text;
    for (std::size_t i = 0; i < documents.size() && i < kNamed; ++i)
        text += (i > 0 ? ", " : "") + Shown(documents[i].path) +
                (documents[i].reason.empty() ? "" : " (" + documents[i].reason + ")");
    if (documents.size() > kNamed)
        text += " and " + GroupDigits(static_cast<long long>(documents.size() - kNamed)) + " more";
    return text + ".";
}

} // namespace

std::string SkippedDocumentsText(const std::vector<SkippedDocument>& documents) {
    return (documents.size() == 1 ? std::string("One document could not be read and was left out: ")
                                  : GroupDigits(static_cast<long long>(documents.size())) +
                                        " documents could not be read and were left out: ") +
           NamedDocuments(documents);
}

std::string EmptiedDocumentsText(const std::vector<SkippedDocument>& documents) {
    return (documents.size() == 1
                ? std::string("One document changed during the run and is listed without its "
                              "words: ")
                : GroupDigits(static_cast<long long>(documents.size())) +
                      " documents changed during the run and are listed without their words: ") +
           NamedDocuments(documents);
}

std::string CutDocumentsText(const std::vector<SkippedDocument>& documents) {
    return (documents.size() == 1
                ? std::string("One document is too large to be indexed whole; only its first part "
                              "is indexed: ")
                : GroupDigits(static_cast<long long>(documents.size())) +
                      " documents are too large to be indexed whole; only their first parts are "
                      "indexed: ") +
           NamedDocuments(documents);
}

namespace {

// What the store keeps as the reason of a document taken in part: a taken document's
// reason is empty when it was taken whole.
constexpr const char* kTakenInPart = "indexed in part";

// How many documents the counting pass's workers read ahead of the file being decided:
// only whether each can be read is kept, so they may run far ahead.
std::size_t DocumentsAhead(unsigned jobs) {
    return 64 * static_cast<std::size_t>(WorkerCount(jobs));
}

// The rules by which files are checked and words are found, as the store knows them:
// raised with any change to the text-file check, the encodings, the word extractor or
// the document readers, so that no store made by a program with other rules is used,
// whatever its version says.
constexpr int kStoreRules = 3;

// Everything besides the files themselves that decides what the text-file check says
// of a file and which words it gives: a store made under another key is not used.
std::string StoreKey(const std::string& indexFilePath, const SelectionRules& rules,
                     const CommonWords& common) {
    std::string words;
    for (const std::string& word : common.Words())
        words += word + '\n';
    return "index run store\nversion " + std::string(kProgramVersion) + "\nrules " +
           std::to_string(kStoreRules) + "\nindex " + indexFilePath + "\nspecial letters " +
           (rules.excludeSpecialLetters ? "1 " : "0 ") + std::to_string(rules.specialLetterLimit) +
           "\ndocuments " + (rules.includeDocuments ? "1" : "0") + "\ncommon words " +
           HexOf(Checksum64(words)) + "\n";
}

class Run {
public:
    Run(const IndexRunRequest& request, Host& host, RunControl& control, ListingDisplay* display)
        : request_(request), host_(host), control_(control), display_(display),
          fs_(request.fileSystem ? *request.fileSystem : RealFileSystem()),
          title_(request.listingMode ? kListFiles : kCreateIndexFile) {
        out_.settings = request.settings;
    }

    IndexRunOutcome Go();
    // The checks alone, with their messages: false when the run cannot start.
    bool Check() { return CheckSettings(); }
    const IndexRunOutcome& Outcome() const { return out_; }

private:
    bool CheckSettings();
    bool Refuse(TextId text, SettingField focus);
    void Message(const std::string& text, MsgIcon icon, const std::string& title) {
        host_.Message(text, title, icon, MsgButtons::Ok);
    }
    void Label(Field field, const std::string& text) { host_.SetLabel(field, text); }
    // One more file of the indexing pass done: the progress and the time it expects
    // still, from the pace of the pass so far.
    void ReportProgress(double fileBytes) {
        bytesDone_ += fileBytes;
        RunProgress p;
        p.filesDone = fileNumber_;
        p.files = out_.fileCount;
        p.bytesDone = bytesDone_;
        p.bytes = out_.totalSize;
        // The pace of the pass while it ran: the time the user held it is left out.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - indexingStart_)
                .count() -
            heldSeconds_;
        // Too early, the pace says little.
        if (seconds >= 1 && bytesDone_ > 0 && p.bytes >= bytesDone_)
            p.secondsLeft = seconds * (p.bytes - bytesDone_) / bytesDone_;
        host_.Progress(p);
    }
    void CountingPass();
    bool CountFile(const std::string& path, const FileStamp& stamp, const TextFileType& type);
    // The counting pass's decision on a file that passed the walk's tests (a document:
    // one that could be read). False when the walk is to end.
    bool Accept(const std::string& path, const FileStamp& stamp, const TextFileType& type);
    // Decides the files waiting in order behind documents being read: those whose turn
    // has come and, with wait, all of them. False when the walk is to end.
    bool Decide(bool wait);
    void SkipDocument(const std::string& path, const std::string& why);
    // Lets the window live. A yield that lasts is the user's pause: the time estimate
    // does not count it as time the files took.
    void YieldToWindow() {
        const auto before = std::chrono::steady_clock::now();
        host_.Yield();
        const double held =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        if (held > 0.25)
            heldSeconds_ += held;
    }
    // Waits for the workers, letting the window live; false on a stop request.
    bool WaitForWorkers() {
        YieldToWindow();
        return !control_.StopRequested();
    }
    void NoFilesMessage();
    void OpenStore();
    // A checksum of what the outputs are made of besides the word rules: the title and
    // the accepted files with their stamps, in walk order.
    std::uint64_t Fingerprint() const;
    // The outputs of the last run are those this run would write: they stay.
    bool KeepUnchangedOutputs();
    void SaveStore();
    void IndexingPass();
    bool ProcessIndexedFile(const std::string& path, const FileStamp& stamp);
    // A write of the new files failed: shows text under "Write error" and keeps status as
    // the run's writeStatus; the run then ends as WriteFailed.
    void WriteFailed(const Status& status, const std::string& text, MsgIcon icon);
    bool WriteHasFailed() const { return !out_.writeStatus.ok(); }
    void Finish();
    // The run's result line: result and what was left out, with the time taken.
    void ShowResult(std::string result);
    void DiscardNewFiles() {
        writer_.reset();
        textFile_.reset();
        dataFile_.reset();
    }
    // Writes the companion of the new index file (whose text was textLength bytes), once
    // the index file is in place: it holds the index file's stamp there (a rename changes
    // its change time). Without one the search builds it.
    void WriteCompanion(std::uint64_t textLength, const std::vector<std::uint64_t>& rowChecks);
    bool PutNewFilesInPlace(std::uint64_t textLength, const std::vector<std::uint64_t>& rowChecks);

    const IndexRunRequest& request_;
    Host& host_;
    RunControl& control_;
    ListingDisplay* display_;
    FileSystem& fs_;
    std::string title_;
    IndexRunOutcome out_;

    SelectionRules rules_;
    bool nothingExcluded_ = true; // the excluded-files box is empty
    bool walkFailed_ = false;     // the top folder could not be listed
    // The counting pass's files by full path: how each is read and its stamp. Looked up
    // by the exact path: Linux names differ by letter case.
    struct Accepted {
        TextFileType type;
        FileStamp stamp;
        bool fromStore = false; // its words come from the store, not from a worker
    };
    std::unordered_map<std::string, Accepted> accepted_;

    // Documents are read on worker threads; the files of the counting pass wait in walk
    // order behind a document until it is known whether it can be read.
    struct Pending {
        std::string path;
        FileStamp stamp;
        TextFileType type;
        std::size_t ticket = 0;
        // A document the store knows: no reader is needed.
        DocumentOutcome known = DocumentOutcome::Unknown;
        std::string reason;
        // The outcome follows from the document's bytes (not from a failed read or a
        // missing reader), so it holds while the document is unchanged.
        bool lasting = true;
    };
    std::unique_ptr<DocumentQueue> documents_;
    std::deque<Pending> pending_;
    // The accepted files in walk order, and their tickets in the indexing pass, whose
    // workers take their words out ahead of the file being recorded.
    std::vector<std::string> acceptedOrder_;
    std::unordered_map<std::string, std::size_t> tickets_;
    std::unique_ptr<FileExtraction> extraction_;
    std::size_t wordsShown_ = 0; // the distinct-word count on the progress label
    CommonWords common_;
    // What the last run of this index kept, and what this run keeps for the next.
    std::unique_ptr<RunStore> store_;

    Lexicon lexicon_;
    // The new files are written under temporary names beside their places and take them
    // only once both are complete, so a failed or stopped run leaves the files that were
    // there (and no file that looks like a result).
    std::unique_ptr<TemporaryFile> textFile_, dataFile_;
    // What the lists of found files show of each file, for the companion.
    RunHeads heads_{std::chrono::system_clock::now(), request_.storeSettle};
    std::unique_ptr<IndexTextWriter> writer_;
    std::uint32_t fileNumber_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point indexingStart_;
    double heldSeconds_ = 0; // of the indexing pass, in pauses
    double bytesDone_ = 0;
};

bool Run::Refuse(TextId text, SettingField focus) {
    // Titled with the run button's caption also in listing mode: only the no-files
    // message of a listing carries the listing button's caption.
    Message(GetText(text), MsgIcon::Exclamation, kCreateIndexFile);
    out_.focus = focus;
    return false;
}

bool Run::CheckSettings() {
    IndexSettings& s = out_.settings;
    const bool listing = request_.listingMode;
    if (!listing) {
        s.projectName = std::string(TrimSpaces(s.projectName));
        if (s.projectName.empty())
            return Refuse(TextId::EnterProjectName, SettingField::ProjectName);
        // A name with a separator or a quote would put the files outside the output
        // folder or break the result line: the same test as the project-name box.
        ProjectNameCheck name = CheckProjectName(s.projectName, "");
        if (!name.message.empty()) {
            Message(name.message, MsgIcon::Exclamation, name.title);
            out_.focus = SettingField::ProjectName;
            return false;
        }
        s.title = std::string(TrimSpaces(s.title));
        if (s.title.empty())
            return Refuse(TextId::EnterTitle, SettingField::Title);
    }
    s.topFolder = std::string(TrimSpaces(s.topFolder));
    if (s.topFolder.empty())
        return Refuse(TextId::SpecifyTopFolder, SettingField::TopFolder);
    if (!FolderExists(s.topFolder))
        return Refuse(TextId::TopFolderDoesNotExist, SettingField::TopFolder);
    if (!listing) {
        s.outputFolder = std::string(TrimSpaces(s.outputFolder));
        if (s.outputFolder.empty())
            return Refuse(TextId::SpecifyOutputFolder, SettingField::OutputFolder);
        if (!FolderExists(s.outputFolder))
            return Refuse(TextId::OutputFolderDoesNotExist, SettingField::OutputFolder);
    }

    // A size that is no whole number of bytes would be read as no minimum at all, and a
    // settings file could not hold it.
    const std::string_view size = TrimSpaces(s.minimumFilesize);
    if (!size.empty() && !IsMinimumFilesize(size)) {
        Message("The minimum file size must be a whole number of bytes, such as 1000, or "
                "empty for no minimum.",
                MsgIcon::Exclamation, kCreateIndexFile);
        out_.focus = SettingField::MinimumFileSize;
        return false;
    }

    rules_ = SelectionRulesFor(s);
    for (const std::string& e : rules_.excludedFiles) {
        if (e[0] == '\\' || e[0] == '/' || (e.size() > 1 && e[1] == ':')) {
            Message(GetText(TextId::ExcludedFileNotRelative) + ":" + kCrLf + Shown(e),
                    MsgIcon::Exclamation, GetText(TextId::ExcludedFiles));
            out_.focus = SettingField::ExcludedFiles;
            return false;
        }
    }
    nothingExcluded_ = rules_.excludedFiles.empty();
    return true;
}

IndexRunOutcome Run::Go() {
    Label(Field::CurrentFile, "");
    if (!CheckSettings())
        return out_;
    for (const Field field : {Field::TotalNumFiles, Field::TotalFileSize, Field::NowProcessingFile,
                              Field::CurrentFile, Field::DifferentWordsFound})
        Label(field, "");
    if (rules_.minimumFileSize == 0)
        out_.settings.minimumFilesize.clear();

    control_.stop = false;
    control_.abort = false;
    if (request_.listingMode && display_)
        display_->Show();
    start_ = std::chrono::steady_clock::now();
    if (!request_.listingMode)
        OpenStore();

    CountingPass();
    if (request_.listingMode && display_)
        display_->Flush();
    if (request_.listingMode) {
        if (out_.fileCount == 0 && !control_.abort && !control_.stop) {
            if (display_)
                display_->Hide();
            NoFilesMessage();
            out_.end = IndexRunEnd::NoFiles;
        } else {
            // A listing the top folder's error cut short is no list of what a run takes.
            out_.end = control_.abort && out_.fileCount > request_.maxFileCount
                           ? IndexRunEnd::TooManyFiles
                       : walkFailed_ ? IndexRunEnd::Stopped
                                     : IndexRunEnd::Listed;
        }
        return out_;
    }

    Label(Field::NowProcessingFile, "");
    host_.Yield();
    if (control_.abort) {
        out_.end = out_.fileCount > request_.maxFileCount ? IndexRunEnd::TooManyFiles
                                                          : IndexRunEnd::Aborted;
        return out_;
    }
    if (control_.stop) {
        out_.end = IndexRunEnd::Stopped;
        return out_;
    }
    if (out_.fileCount == 0) {
        NoFilesMessage();
        out_.end = IndexRunEnd::NoFiles;
        return out_;
    }
    if (KeepUnchangedOutputs())
        return out_;
    IndexingPass();
    Finish();
    return out_;
}

void Run::CountingPass() {
    if (!request_.listingMode) {
        Label(Field::IndexRunButton, GetText(TextId::PauseButton));
        Label(Field::NowProcessingFile, GetText(TextId::CountingFiles) + " ...");
    }
    WalkResult walk = WalkFiles(
        rules_, WalkPass::Counting,
        [this](const std::string& path, const FileStamp& stamp, const TextFileType& type) {
            return CountFile(path, stamp, type);
        },
        control_, host_, store_.get());
    // The files behind the last documents are decided once those have been read.
    if (!walk.stopped && walk.error.empty())
        Decide(true);
    pending_.clear();
    documents_.reset();
    out_.skippedForName = walk.skippedForName;
    out_.skippedLinks = walk.skippedLinks;
    for (const std::string& folder : walk.skippedFolders)
        out_.skippedFolders.push_back(folder.substr(rules_.topFolder.size()));
    for (const std::string& file : walk.skippedFiles)
        out_.skippedFiles.push_back(file.substr(rules_.topFolder.size()));
    if (!walk.error.empty()) {
        Message(walk.error + kCrLf + Shown(walk.errorFolder), MsgIcon::Exclamation, "Error");
        control_.stop = true;
        walkFailed_ = true;
    }
    host_.Yield();
    if (control_.abort || control_.stop || request_.listingMode)
        return;
    if (out_.fileCount > 0) {
        Label(Field::TotalNumFiles,
              GetText(TextId::TotalNumberOfFiles) + ": " + GroupDigits(out_.fileCount));
        Label(Field::TotalFileSize, GetText(TextId::TotalSizeOfFiles) + ": " +
                                        GroupDigits(std::llround(out_.totalSize / 1024)) + " KB");
    }
    Label(Field::IndexRunButton, GetText(TextId::CreateIndexFile));
    Label(Field::DifferentWordsFound, "");
}

bool Run::CountFile(const std::string& path, const FileStamp& stamp, const TextFileType& type) {
    if (type.document == DocumentKind::None && pending_.empty())
        return Accept(path, stamp, type);
    Pending file{path, stamp, type, 0, DocumentOutcome::Unknown, {}, true};
    if (type.document != DocumentKind::None &&
        !(store_ && store_->RecallDocument(path, stamp, file.known, file.reason))) {
        if (!documents_) {
            // A document is judged by its letters as a text file is, from its text.
            auto judge = [selection =
                              std::make_shared<FileSelection>(rules_)](const DocumentText& text) {
                return selection->PassesSpecialLetters(text.text);
            };
            documents_ = std::make_unique<DocumentQueue>(DocumentCache::User(), request_.jobs,
                                                         DocumentsAhead(request_.jobs), false,
                                                         std::move(judge), request_.documentLimits);
        }
        if (request_.rereadFiles)
            DocumentCache::User().Forget(path, request_.documentLimits);
        file.ticket = documents_->Add(path, type.document);
    }
    pending_.push_back(std::move(file));
    return Decide(false);
}

bool Run::Decide(bool wait) {
    while (!pending_.empty()) {
        Pending& file = pending_.front();
        if (file.type.document != DocumentKind::None) {
            if (file.known == DocumentOutcome::Unknown) {
                if (!wait && !documents_->Ready(file.ticket))
                    return true;
                const DocumentQueue::Result read =
                    documents_->Take(file.ticket, [this] { return WaitForWorkers(); });
                if (control_.StopRequested())
                    return false;
                file.known = !read.status.ok() ? DocumentOutcome::Unreadable
                             : read.taken      ? DocumentOutcome::Taken
                                               : DocumentOutcome::LeftOut;
                file.reason = !read.status.ok() ? read.status.message()
                              : read.cut        ? kTakenInPart
                                                : "";
                // What the document holds decides for good; a reader that ran out of
                // memory, was stopped or is missing decides nothing: the next run reads
                // the document again.
                file.lasting = read.status.ok() || read.status.code() == StatusCode::kInvalidInput;
            }
            if (store_ && file.lasting)
                store_->RememberDocument(file.path, file.stamp, file.known, file.reason);
            if (file.known == DocumentOutcome::Taken && !file.reason.empty())
                out_.cutDocuments.push_back({file.path.substr(rules_.topFolder.size()), ""});
            if (file.known != DocumentOutcome::Taken) {
                if (file.known == DocumentOutcome::Unreadable)
                    SkipDocument(file.path, file.reason);
                pending_.pop_front();
                continue;
            }
        }
        const Pending accepted = std::move(file);
        pending_.pop_front();
        if (!Accept(accepted.path, accepted.stamp, accepted.type))
            return false;
    }
    return true;
}

void Run::SkipDocument(const std::string& path, const std::string& why) {
    out_.skippedDocuments.push_back({path.substr(rules_.topFolder.size()), Utf8To1252(why)});
}

bool Run::Accept(const std::string& path, const FileStamp& stamp, const TextFileType& type) {
    ++out_.fileCount;
    if (out_.fileCount > request_.maxFileCount) {
        control_.abort = true;
        return false;
    }
    out_.totalSize += static_cast<double>(stamp.size);
    const std::string relative = path.substr(rules_.topFolder.size());
    if (!request_.listingMode) {
        accepted_.emplace(path, Accepted{type, stamp, false});
        acceptedOrder_.push_back(path);
        if (out_.fileCount >= 50 && out_.fileCount % 10 == 0)
            Label(Field::NowProcessingFile,
                  "Counting files to be indexed ..." + Str(out_.fileCount));
        return true;
    }
    out_.files.push_back(relative);
    if (display_) {
        display_->OutputFile(out_.fileCount, relative);
        if (!display_->IsVisible()) {
            control_.abort = true;
            return false;
        }
    }
    return true;
}

void Run::NoFilesMessage() {
    const TextId text =
        rules_.includedSubfolders.empty()
            ? (nothingExcluded_ ? TextId::NoFileFound : TextId::NoFileFoundApartFromExcluded)
            : (nothingExcluded_ ? TextId::NoFileFoundWithSubfolders
                                : TextId::NoFileFoundWithSubfoldersApartFromExcluded);
    Message(GetText(text) + ".", MsgIcon::Exclamation, title_);
}

void Run::WriteFailed(const Status& status, const std::string& text, MsgIcon icon) {
    Message(text, icon, GetText(TextId::WriteError));
    out_.writeStatus.Update(status);
}

void Run::IndexingPass() {
    const IndexSettings& s = out_.settings;
    std::unique_ptr<OutputFile> file;
    if (const Status status = TemporaryFile::Create(fs_, out_.indexFilePath, textFile_, file);
        !status.ok()) {
        WriteFailed(status, status.message() + kCrLf + Shown(out_.indexFilePath),
                    MsgIcon::Critical);
        return;
    }
    writer_ = std::make_unique<IndexTextWriter>(std::move(file));
    lexicon_.StartRun();
    // The documents' texts come from the cache now: the counting pass has just read them.
    extraction_ = std::make_unique<FileExtraction>(common_, rules_.excludeSpecialLetters,
                                                   request_.jobs, request_.documentLimits);
    // Unchanged files' words come from the store; the workers read the others.
    for (const std::string& path : acceptedOrder_) {
        Accepted& taken = accepted_[path];
        taken.fromStore = store_ && store_->HasWords(path, taken.stamp);
        if (!taken.fromStore)
            tickets_[path] = extraction_->Add(path, taken.type);
    }

    control_.stop = false;
    Label(Field::IndexRunButton, GetText(TextId::PauseButton));
    indexingStart_ = std::chrono::steady_clock::now();
    WalkResult walk = WalkFiles(
        rules_, WalkPass::Indexing,
        [this](const std::string& path, const FileStamp& stamp, const TextFileType&) {
            return ProcessIndexedFile(path, stamp);
        },
        control_, host_);
    if (!walk.error.empty() && !control_.stop) {
        Message(walk.error + kCrLf + Shown(walk.errorFolder), MsgIcon::Exclamation, "Error");
        control_.stop = true;
    }
    // A folder that went since the counting pass is left out like its files.
    for (const std::string& skipped : walk.skippedFolders) {
        const std::string relative = skipped.substr(rules_.topFolder.size());
        if (std::find(out_.skippedFolders.begin(), out_.skippedFolders.end(), relative) ==
            out_.skippedFolders.end())
            out_.skippedFolders.push_back(relative);
    }
    // The workers would read on ahead while the files are written.
    extraction_.reset();
    host_.Yield();
    if (control_.abort || control_.stop)
        return;

    Label(Field::DifferentWordsFound, WordsFoundSoFarText(lexicon_.DistinctWordCount()));
    writer_->WriteEndOfFileList();
    Label(Field::NowProcessingFile,
          GetText(TextId::NumberOfDifferentWords) + ": " +
              GroupDigits(static_cast<long long>(lexicon_.DistinctWordCount())));
    writer_->WriteLexicon(lexicon_, s.title);
    if (const Status flushed = writer_->Flush(); !flushed.ok()) {
        WriteFailed(flushed, GetText(TextId::LexiconNotWritten), MsgIcon::Exclamation);
        return;
    }
    Label(Field::IndexRunButton, GetText(TextId::CreateIndexFile));
    Label(Field::DifferentWordsFound, "");
}

bool Run::ProcessIndexedFile(const std::string& path, const FileStamp& stamp) {
    const auto it = accepted_.find(path);
    if (it == accepted_.end())
        return true;
    const Accepted& file = it->second;
    ++fileNumber_;
    const std::string relative = path.substr(rules_.topFolder.size());
    out_.files.push_back(relative);
    writer_->WriteFileEntry(relative);
    Label(Field::CurrentFile, Shown(ShortenPath(path, kMaxCurrentFileLength)) + " (" +
                                  FormatSize(static_cast<double>(stamp.size), 1) + ")");
    Label(Field::NowProcessingFile, "Now processing file #" + GroupDigits(fileNumber_) + ".");

    // The words of a file that did not change since the counting pass may come from the
    // store; the words kept for the next run must be those of the stamp the pass saw.
    bool keep = false;
    if (file.fromStore && stamp == file.stamp) {
        if (control_.StopRequested())
            return false;
        lexicon_.StartFileCounts();
        store_->ReplayWords(path, lexicon_);
        heads_.AddUnchanged(path, relative, stamp);
        ++out_.unchangedFiles;
        keep = true;
    } else {
        std::optional<ExtractedFile> read =
            file.fromStore ? std::optional<ExtractedFile>(
                                 extraction_->ExtractNow(path, file.type, host_, control_))
                           : extraction_->Take(tickets_[path], [this] { return WaitForWorkers(); });
        if (!read) // stopped while waiting, or (never expected) a ticket lost: no index
            control_.stop = true;
        if (!read || control_.StopRequested())
            return false;
        if (!read->status.ok()) {
            Message(read->status.message() + kCrLf + Shown(path), MsgIcon::Exclamation, "Error");
            control_.stop = true;
            return false;
        }
        // A document that changed since the counting pass keeps its place in the index (the
        // file list is already counted) without its words.
        if (!read->document.ok())
            out_.emptiedDocuments.push_back({relative, Utf8To1252(read->document.message())});
        heads_.AddRead(read->head, file.stamp);
        lexicon_.StartFileCounts();
        for (std::size_t k = 0; k < read->WordCount(); ++k)
            lexicon_.RecordOccurrences(read->Word(k), read->counts[k]);
        keep = read->document.ok() && read->stamped && read->stamp == file.stamp;
    }
    if (keep && store_)
        store_->KeepWords(path, lexicon_);
    ReportProgress(static_cast<double>(stamp.size));
    if (lexicon_.DistinctWordCount() > wordsShown_ + 90) {
        wordsShown_ = lexicon_.DistinctWordCount();
        Label(Field::DifferentWordsFound, WordsFoundSoFarText(wordsShown_));
    }
    YieldToWindow();
    if (control_.abort || control_.stop)
        return false;
    if (lexicon_.MaxCount() > 0 && !lexicon_.FinishFile(fileNumber_)) {
        Message("Not enough memory for the occurrences of the words.", MsgIcon::Critical,
                GetText(TextId::WriteError));
        control_.stop = true;
        return false;
    }
    return true;
}

void Run::Finish() {
    out_.distinctWords = lexicon_.DistinctWordCount();
    if (control_.abort) {
        DiscardNewFiles();
        out_.end = IndexRunEnd::Aborted;
        return;
    }
    const auto rowWidth = static_cast<std::uint32_t>(out_.fileCount);
    if (!control_.stop && !WriteHasFailed()) {
        writer_->WriteOccurrenceRows(lexicon_, rowWidth);
        if (const Status status = writer_->Close(); !status.ok())
            WriteFailed(status, status.message(), MsgIcon::Critical);
    }
    // The index text is compressed on a second thread while this one writes the data
    // file: the two take about as long. Only the squeeze library runs there; the writes
    // through the file system and every message stay on this thread.
    std::string compressionError;
    const SqueezeApi* squeeze = nullptr;
    std::future<std::int32_t> compressed;
    Status dataStatus;
    std::vector<std::uint64_t> rowChecks;
    if (!control_.stop && !WriteHasFailed()) {
        if (const Status bound = BindSqueeze(squeeze); !bound.ok()) {
            compressionError = bound.message();
        } else if (squeeze->alb() == 0) {
            // Without compression the index file would stay a text that no search can
            // read: report it as the failure it is.
            compressionError = "The compression buffers cannot be allocated.";
        } else {
            // The text is compressed in place: its temporary file then holds the index.
            const auto compress = [squeeze, text = textFile_->Path()] {
                return squeeze->cf(text.c_str(), (text + "c").c_str(), 1);
            };
            try {
                compressed = std::async(std::launch::async, compress);
            } catch (const std::system_error&) { // no thread to be had: one after the other
                compressed = std::async(std::launch::deferred, compress);
            }
        }
        // The matrix is written in one sequential pass from the postings, with holes
        // where rows are zero, instead of one scattered column per file.
        std::unique_ptr<OutputFile> data;
        dataStatus = TemporaryFile::Create(fs_, out_.dataFilePath, dataFile_, data);
        if (dataStatus.ok())
            dataStatus = WriteDataFile(std::move(data), lexicon_, rowWidth, &rowChecks);
    }
    std::int32_t r = -1;
    if (compressed.valid()) {
        r = compressed.get();
        squeeze->dalb();
    }
    // Shown once the compression is done: a message box lets the window live, and
    // nothing there may reach the squeeze library while it compresses.
    if (!dataStatus.ok())
        WriteFailed(dataStatus, dataStatus.message(), MsgIcon::Critical);
    const std::uint64_t textLength = writer_ ? writer_->Length() : 0;
    writer_.reset();

    std::string result;
    if (control_.stop || WriteHasFailed()) {
        result = "Data extraction stopped.";
        DiscardNewFiles();
        out_.end = WriteHasFailed() ? IndexRunEnd::WriteFailed : IndexRunEnd::Stopped;
    } else if (r < 0) {
        // The one failure a user can do something about: say what it is, and where.
        if (compressionError.empty() && r == SQUEEZE_ERR_DISK_FULL)
            compressionError = "The disk is full: there is no room to compress the index file in " +
                               Shown(out_.settings.outputFolder) + ".";
        if (!compressionError.empty())
            Message(compressionError, MsgIcon::Critical, title_);
        result = "Compression error when creating index file.";
        out_.end = IndexRunEnd::CompressionFailed;
        DiscardNewFiles();
    } else {
        if (textLength > 0) {
            const Status stamp = AppendTrailer(fs_, dataFile_->Path(), textLength);
            if (!stamp.ok()) { // the search module rebuilds a missing data file
                Message(stamp.message(), MsgIcon::Exclamation, GetText(TextId::WriteError));
                dataFile_.reset();
            }
        }
        if (PutNewFilesInPlace(textLength, rowChecks)) {
            result = "Data extraction completed.";
            out_.end = IndexRunEnd::Completed;
            out_.indexCreated = true;
            SaveStore();
        } else {
            result = "Data extraction stopped.";
            out_.end = IndexRunEnd::WriteFailed;
        }
    }
    ShowResult(result);
}

void Run::ShowResult(std::string result) {
    if (out_.indexCreated)
        result += "   Index file is " + Shown(out_.settings.projectName) + "_index.trvl.";
    if (out_.skippedForName > 0)
        result += "  " + GroupDigits(out_.skippedForName) +
                  (out_.skippedForName == 1 ? " file was" : " files were") +
                  " left out: the index cannot store a path holding a double quote, a line break "
                  "or a backslash.";
    if (!out_.skippedFolders.empty())
        result += "  " + LeftOutText(out_.skippedFolders, "folder");
    if (!out_.skippedFiles.empty())
        result += "  " + LeftOutText(out_.skippedFiles, "file");
    if (!out_.skippedDocuments.empty())
        result += "  " + SkippedDocumentsText(out_.skippedDocuments);
    if (!out_.emptiedDocuments.empty())
        result += "  " + EmptiedDocumentsText(out_.emptiedDocuments);
    if (!out_.cutDocuments.empty())
        result += "  " + CutDocumentsText(out_.cutDocuments);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const std::string time = seconds < 5 ? "" : "Time = " + FormatSeconds(seconds) + ".";
    out_.resultLine = result + "  " + time;
    Label(Field::CurrentFile, out_.resultLine);
}

void Run::OpenStore() {
    const IndexSettings& s = out_.settings;
    std::string folder = s.outputFolder;
    EnsureTrailingSeparator(folder);
    out_.indexFilePath = folder + s.projectName + "_index.trvl";
    out_.dataFilePath = folder + s.projectName + "_data.trvl";
    // Temporaries that killed runs left would stay for good.
    (void)RemoveLeftoverTemporaries(folder);
    common_ =
        LoadCommonWords(request_.commonWordsPath.empty() ? JoinPath(ProgramDataFolder(), "cwds.txt")
                                                         : request_.commonWordsPath);
    if (!request_.useStore)
        return;
    // One store per index file, whichever way its folder was named.
    std::error_code ec;
    std::string index = std::filesystem::weakly_canonical(out_.indexFilePath, ec).string();
    if (ec)
        index = out_.indexFilePath;
    const std::string storePath = RunStore::PathFor(index);
    if (storePath.empty())
        return;
    (void)RemoveLeftoverTemporaries(FolderPart(storePath));
    store_ = std::make_unique<RunStore>(storePath, StoreKey(index, rules_, common_),
                                        request_.storeSettle);
    if (!request_.rereadFiles && store_->Load())
        heads_.LoadLast(CompanionPathFor(out_.dataFilePath), rules_.topFolder);
}

std::uint64_t Run::Fingerprint() const {
    std::string inputs = out_.settings.title + '\n';
    for (const std::string& path : acceptedOrder_) {
        const FileStamp& st = accepted_.at(path).stamp;
        inputs += path.substr(rules_.topFolder.size());
        for (const std::int64_t n :
             {st.size, st.modifiedNs, st.changedNs, static_cast<std::int64_t>(st.inode),
              static_cast<std::int64_t>(st.device)})
            inputs += '\0' + std::to_string(n);
        inputs += '\n';
    }
    return Checksum64(inputs);
}

bool Run::KeepUnchangedOutputs() {
    if (!store_ || !store_->LastOutputs())
        return false;
    const RunOutputs& last = *store_->LastOutputs();
    for (const std::string& path : acceptedOrder_)
        if (!store_->HasWords(path, accepted_.at(path).stamp))
            return false;
    FileStamp index, data;
    if (Fingerprint() != last.fingerprint || !StampFile(out_.indexFilePath, index) ||
        index != last.index || !StampFile(out_.dataFilePath, data) || data != last.data ||
        !CompanionBelongsTo(CompanionPathFor(out_.dataFilePath), out_.indexFilePath))
        return false;
    // Every file as the last run read it, and its outputs untouched since: a new run
    // would write them byte for byte again.
    for (const std::string& path : acceptedOrder_)
        out_.files.push_back(path.substr(rules_.topFolder.size()));
    fileNumber_ = static_cast<std::uint32_t>(out_.fileCount);
    out_.unchangedFiles = out_.fileCount;
    out_.distinctWords = last.distinctWords;
    RunProgress done;
    done.filesDone = done.files = out_.fileCount;
    done.bytesDone = done.bytes = out_.totalSize;
    done.secondsLeft = 0;
    host_.Progress(done);
    Label(Field::NowProcessingFile, GetText(TextId::NumberOfDifferentWords) + ": " +
                                        GroupDigits(static_cast<long long>(out_.distinctWords)));
    out_.end = IndexRunEnd::Completed;
    out_.indexCreated = true;
    ShowResult("Data extraction completed.");
    return true;
}

void Run::WriteCompanion(std::uint64_t textLength, const std::vector<std::uint64_t>& rowChecks) {
    CompanionParts parts;
    if (!MarkIndexFile(out_.indexFilePath, parts.index, true))
        return;
    parts.textLength = textLength;
    const std::string title = IndexTitle(out_.settings.title); // as the index text has it
    parts.title = title;
    parts.files.assign(out_.files.begin(), out_.files.end());
    const std::vector<Lexicon::Id> sorted = lexicon_.SortedIds();
    parts.lexicon.reserve(sorted.size());
    for (const Lexicon::Id id : sorted)
        parts.lexicon.emplace_back(lexicon_.Word(id), id);
    if (rowChecks.size() == sorted.size())
        parts.rowChecks = rowChecks;
    if (heads_.Heads().size() == parts.files.size())
        parts.heads = std::move(heads_.Heads());
    parts.topFolder = rules_.topFolder;
    const std::string bytes = BuildCompanion(parts);
    if (bytes.empty())
        return;
    const std::string path = CompanionPathFor(out_.dataFilePath);
    std::unique_ptr<TemporaryFile> file;
    std::unique_ptr<OutputFile> out;
    Status status = TemporaryFile::Create(fs_, path, file, out);
    if (status.ok())
        status = out->Write(bytes.data(), bytes.size());
    if (out)
        status.Update(out->Close());
    // A companion that cannot take its place is made again by the next search.
    if (status.ok())
        (void)file->MoveTo(path);
}

void Run::SaveStore() {
    if (!store_)
        return;
    RunOutputs outputs;
    outputs.fingerprint = Fingerprint();
    outputs.distinctWords = lexicon_.DistinctWordCount();
    if (StampFile(out_.indexFilePath, outputs.index) && StampFile(out_.dataFilePath, outputs.data))
        store_->SetOutputs(outputs);
    // A store that cannot be written costs the next run its time, nothing else.
    (void)store_->Save(lexicon_);
}

bool Run::PutNewFilesInPlace(std::uint64_t textLength,
                             const std::vector<std::uint64_t>& rowChecks) {
    // An old data file never stays beside a new index: its stamp could match by chance.
    // Without one the search module builds it from the index.
    // Nor an old companion: it would not match, and a search would refuse the index.
    const std::string companionPath = CompanionPathFor(out_.dataFilePath);
    Status status = fs_.Remove(out_.dataFilePath);
    if (status.ok())
        status = fs_.Remove(companionPath);
    if (status.ok())
        status = textFile_->MoveTo(out_.indexFilePath);
    if (!status.ok()) {
        WriteFailed(status, status.message() + kCrLf + Shown(out_.indexFilePath),
                    MsgIcon::Critical);
        DiscardNewFiles();
        return false;
    }
    if (dataFile_) {
        if (const Status moved = dataFile_->MoveTo(out_.dataFilePath); !moved.ok())
            Message(moved.message() + kCrLf + Shown(out_.dataFilePath), MsgIcon::Exclamation,
                    GetText(TextId::WriteError));
    }
    WriteCompanion(textLength, rowChecks);
    DiscardNewFiles();
    return true;
}

IndexRunOutcome NotStarted(const IndexSettings& settings) {
    IndexRunOutcome out;
    out.settings = settings;
    return out;
}

} // namespace

IndexRunOutcome RunIndex(const IndexRunRequest& request, Host& host, RunControl& control,
                         ListingDisplay* display) {
    return Run(request, host, control, display).Go();
}

IndexRunOutcome StartIndexRun(const IndexRunRequest& request, Host& host, RunControl& control,
                              ListingDisplay* display) {
    const IndexSettings& s = request.settings;
    std::vector<std::string> subfolders;
    if (s.excludeFilesInTopFolder == 1 && SplitFolderNames(s.includedFolders, subfolders) == 0) {
        host.Message("No files are included.", kCreateIndexFile, MsgIcon::Exclamation,
                     MsgButtons::Ok);
        return NotStarted(s);
    }
    // Ask about the file the run will write (the output folder as the run takes it,
    // trimmed and with its separator): the stored path stays as it was when only the
    // output folder changed, and asking about it would let the index in the new folder
    // be replaced without a question.
    std::string stored;
    std::string folder(TrimSpaces(s.outputFolder));
    if (!folder.empty()) {
        EnsureTrailingSeparator(folder);
        stored = CheckProjectName(s.projectName, folder).indexFilePath;
    }
    if (stored.empty())
        stored = request.storedIndexFilePath;
    // The checks come before the question: a user is asked only about a run that can
    // start, and an error is not reported after a Yes.
    IndexRunRequest checked = request;
    checked.listingMode = false;
    Run checks(checked, host, control, display);
    if (!checks.Check()) {
        IndexRunOutcome out = NotStarted(s);
        out.settings = checks.Outcome().settings;
        out.focus = checks.Outcome().focus;
        return out;
    }
    // Held from the question to the end of the run: a second run on the same files would
    // interleave its writes with this one's and leave a broken index.
    OutputLock lock;
    if (!stored.empty() && lock.TryLock(stored) == OutputLock::Result::Busy) {
        host.Message("Another index run is writing " + Shown(stored) +
                         " now.  Wait until it has finished, then try again.",
                     kCreateIndexFile, MsgIcon::Exclamation, MsgButtons::Ok);
        return NotStarted(s);
    }
    if (!stored.empty() && FileExists(stored) &&
        host.Message("An index file " + Shown(stored) + " exists.  Overwrite this?",
                     kCreateIndexFile, MsgIcon::None, MsgButtons::YesNoCancel) != MsgAnswer::Yes)
        return NotStarted(s);

    IndexRunRequest run = request;
    run.listingMode = false;
    IndexRunOutcome out = RunIndex(run, host, control, display);
    if (out.end == IndexRunEnd::TooManyFiles) {
        host.SetLabel(Field::NowProcessingFile,
                      "Stopped at" + Str(request.maxFileCount) + " files.");
        host.Message("Too many files!  No more than" + Str(request.maxFileCount) +
                         " files can be indexed.",
                     kCreateIndexFile, MsgIcon::Exclamation, MsgButtons::Ok);
    }
    return out;
}

} // namespace trovella
