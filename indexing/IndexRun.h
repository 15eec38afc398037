#pragma once
// The index run: checks the settings, walks the selected files twice (a counting pass
// that decides which files are taken and how their lines end, an indexing pass that
// extracts their words), writes the index text and the data file, compresses the index
// file and reports the result with the elapsed time. In listing mode it only runs the
// counting pass and shows the files found in the large display window.
//
// The run talks to its surroundings through the host (messages, labels, yields) and
// reads the stop and abort requests from the run control after every file, line and
// word. It shows every message itself; the outcome tells the caller what happened.

#include "base/Host.h"
#include "base/OutputFile.h"
#include "base/Status.h"
#include "documents/DocumentText.h"
#include "indexing/IndexSettings.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace trovella {

inline constexpr std::int32_t kMaxIndexFiles = 30000;
inline constexpr std::size_t kMaxCurrentFileLength = 80;

// The large display window, as listing mode uses it.
class ListingDisplay {
public:
    virtual ~ListingDisplay() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Appends text (Windows-1252, as all engine text) and one line end; scrolls to the end.
    virtual void OutputLine(const std::string& text) = 0;
    // Appends the line of the number-th file listed, path relative to the top folder in
    // the file system's encoding: "number. path", the path as far as Windows-1252 holds it.
    virtual void OutputFile(std::int32_t number, const std::string& path);
    // False once the user has closed the window: the listing then ends.
    virtual bool IsVisible() const = 0;
    // Shows every line handed over so far (a display may gather lines to show them in
    // batches). Called when the listing ends.
    virtual void Flush() {}
};

// The settings a refused run can point to.
enum class SettingField {
    None,
    ProjectName,
    Title,
    TopFolder,
    OutputFolder,
    ExcludedFiles,
    MinimumFileSize,
};

struct IndexRunRequest {
    IndexSettings settings;
    // The index file the window last computed from output folder and project name. The
    // question before overwriting names the file the run will write; this path is asked
    // about only when the settings give none.
    std::string storedIndexFilePath;
    bool listingMode = false;
    std::int32_t maxFileCount = kMaxIndexFiles;
    // The common-word list; "" means cwds.txt in the program's data folder.
    std::string commonWordsPath;
    // Worker threads that take the files' words out; 0 for one per thread the machine
    // runs at once, and never more than that (WorkerCount). The files written are the
    // same whatever the number.
    unsigned jobs = 0;
    // What the run keeps for the next run of the same index (its files' decisions and
    // words, RunStore.h): a file changed less than this before the run is read afresh
    // next time, since a change within the file system's clock tick would not show.
    bool useStore = true;
    std::chrono::nanoseconds storeSettle = std::chrono::seconds(2);
    // Every file is read again, none taken from the store or the document cache: a file
    // changed through a shared memory map can keep its size and times. What this run
    // reads is kept for the next one as usual.
    bool rereadFiles = false;
    // Where the index and data files are written; tests put a failing one here.
    FileSystem* fileSystem = nullptr;
    // The limits of the document readers (tests make them small).
    DocumentLimits documentLimits;
};

enum class IndexRunEnd {
    NotStarted, // a check failed or the user declined to overwrite: nothing was written
    NoFiles,    // the counting pass found no file to take
    Listed,     // listing mode: the files found are in `files`
    TooManyFiles,
    Aborted,     // the application-wide abort request ended the run: no result line
    Stopped,     // stop, a read error or too little memory: the new files are dropped (in
                 // listing mode: the top folder could not be listed)
    WriteFailed, // writing the new files failed (writeStatus): they are dropped, the files
                 // that were there stay, and the result line reads as after a stop
    Completed,   // "Data extraction completed."
    CompressionFailed,
};

// A document the run could not read, and so left out.
struct SkippedDocument {
    std::string path;   // relative to the top folder, in the file system's encoding
    std::string reason; // why its reader refused it (Windows-1252)
};

struct IndexRunOutcome {
    IndexRunEnd end = IndexRunEnd::NotStarted;
    // The settings as the checks left them (trimmed boxes, an emptied minimum size):
    // the window writes them back into its controls.
    IndexSettings settings;
    // The setting a refused run points the user to (the window gives its control the
    // focus).
    SettingField focus = SettingField::None;
    // WriteFailed: the write that failed (its message has been shown); ok otherwise.
    Status writeStatus;
    std::string resultLine;          // the final text of Field::CurrentFile
    bool indexCreated = false;       // enables "List files which were indexed"
    std::vector<std::string> files;  // paths relative to the top folder, in walk order
    std::int32_t fileCount = 0;      // files accepted by the counting pass
    double totalSize = 0;            // their bytes
    std::int32_t skippedForName = 0; // left out: a '"', CR or LF in their path
    // Subfolders that could not be read and were left out (relative to the top folder,
    // with a trailing "/"): the run went on without them, and its result line names them.
    std::vector<std::string> skippedFolders;
    // Files that could not be read, or not even looked at (a path longer than the system
    // takes), and were left out: relative to the top folder, in walk order; the result line
    // names them as it names the folders.
    std::vector<std::string> skippedFiles;
    std::int32_t skippedLinks = 0; // symbolic links met by the counting pass, not followed
    // Documents that could not be read (corrupt, encrypted, over a size limit), in walk
    // order: the run went on without them, and its result line counts and names them.
    std::vector<SkippedDocument> skippedDocuments;
    // Documents read in the counting pass that could not be read again in the indexing
    // pass (they changed meanwhile): they keep their place in the file list, without
    // words, and the result line names them.
    std::vector<SkippedDocument> emptiedDocuments;
    // Documents indexed only in part: their text passes the cap, or reading them whole
    // would pass the memory limit for one document (DocumentText.h). In walk order, with
    // no reason; the result line counts and names them.
    std::vector<SkippedDocument> cutDocuments;
    std::uint64_t distinctWords = 0;
    // Files whose words came from what the last run kept, unread (RunStore.h).
    std::int32_t unchangedFiles = 0;
    std::string indexFilePath, dataFilePath;
};

// The sentence of a result line that counts the skipped documents and names the first.
std::string SkippedDocumentsText(const std::vector<SkippedDocument>& documents);
// The same for the documents listed without their words.
std::string EmptiedDocumentsText(const std::vector<SkippedDocument>& documents);
// The same for the documents indexed only in part.
std::string CutDocumentsText(const std::vector<SkippedDocument>& documents);

// The "Create index file" button: the checks before the run, the question before an
// existing index is overwritten, the run, and the message when the file limit was hit.
IndexRunOutcome StartIndexRun(const IndexRunRequest& request, Host& host, RunControl& control,
                              ListingDisplay* display = nullptr);

// The run itself (both passes; in listing mode the counting pass only, into display).
IndexRunOutcome RunIndex(const IndexRunRequest& request, Host& host, RunControl& control,
                         ListingDisplay* display = nullptr);

} // namespace trovella
