#pragma once
// What an index run keeps for the next run of the same index: for every file it looked
// at, the file's stamp, what the text-file check or a document's reader said of it, and
// the words found in it with their counts. A re-run takes an unchanged file's decision
// and words from here instead of reading the file again. The words come back in the
// order they were found, so the lexicon gives them the ids a fresh read would, and the
// files the re-run writes are those of a run from nothing.
//
// One store per index file, in the user's cache folder: it is made again by any run, it
// must not travel with a copied index (its stamps belong to this machine's files), and
// an output folder may be shared, read-only for some, or backed up by the user.
//
// A store that is missing, made under another key (another program version, other word
// rules, another index file) or damaged (its checksum, or any value out of range) is not
// used: the run reads every file, as the first run did.

#include "base/FileStamp.h"
#include "base/Hashing.h"
#include "base/OutputFile.h"
#include "base/Status.h"
#include "indexing/FolderWalk.h"
#include "indexing/Lexicon.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trovella {

// What a document's reader said in the counting pass.
enum class DocumentOutcome : std::uint8_t {
    Unknown,
    Taken,     // read, and its letters let it in
    LeftOut,   // read, but too many special letters
    Unreadable // skipped, with a reason
};

// The files a run wrote, as they lay when it ended, and what they were made from: a
// re-run whose inputs give the same fingerprint and finds these files untouched has
// nothing to write.
struct RunOutputs {
    FileStamp index, data;
    std::uint64_t fingerprint = 0;
    std::uint64_t distinctWords = 0;
};

class RunStore : public FileCheckMemory {
public:
    // The store at path (PathFor), for runs under key: everything but the files
    // themselves that decides checks and words. Files whose times lie less than settle
    // before the run are not kept for the next one.
    RunStore(std::string path, std::string key, std::chrono::nanoseconds settle);
    ~RunStore() override;

    // The store's path for an index file; "" when there is no cache folder.
    static std::string PathFor(const std::string& indexFilePath);

    // Takes what the store holds, when it was made under the same key and is whole;
    // false (nothing known) otherwise.
    bool Load();
    // The same from the store's bytes.
    bool LoadBytes(std::string bytes);

    bool Recall(const std::string& path, const FileStamp& stamp, TextFileType& type) override;
    void Remember(const std::string& path, const FileStamp& stamp,
                  const TextFileType& type) override;

    // The last run's outcome for an unchanged document; false when there is none. reason:
    // why an unreadable one was skipped, or for a taken one a note that only its first
    // part was taken ("" when it was taken whole). Only what the document's bytes decide is
    // to be remembered: never a reader that ran out of memory or was stopped.
    bool RecallDocument(const std::string& path, const FileStamp& stamp, DocumentOutcome& outcome,
                        std::string& reason) const;
    void RememberDocument(const std::string& path, const FileStamp& stamp, DocumentOutcome outcome,
                          const std::string& reason);

    // Whether the last run kept the words of the file with this stamp.
    bool HasWords(const std::string& path, const FileStamp& stamp) const;
    // Counts those words into the lexicon's current file, in the order they were found;
    // false (nothing counted) when there are none.
    bool ReplayWords(const std::string& path, Lexicon& lexicon);
    // Keeps the words counted in the lexicon's current file as the file's (whose
    // decision was remembered in this run) for the next run. They go to the next store's
    // file as the run goes, not into memory.
    void KeepWords(const std::string& path, const Lexicon& lexicon);

    // The outputs of the last run; nullptr when it left none.
    const RunOutputs* LastOutputs() const { return hasLastOutputs_ ? &lastOutputs_ : nullptr; }
    void SetOutputs(const RunOutputs& outputs) {
        outputs_ = outputs;
        hasOutputs_ = true;
    }

    // Completes the next store with what this run remembered (only files whose stamps
    // have settled) and the lexicon's words, and puts it in the place of the last one.
    // Without a call the last store stays as it was.
    Status Save(const Lexicon& lexicon);

private:
    struct Record {
        FileStamp stamp;
        TextFileType type;
        bool checked = false; // type holds the text-file check's result
        DocumentOutcome document = DocumentOutcome::Unknown;
        std::string reason;
        bool hasWords = false;
        // The words as (id, count) pairs, ids as variable-length numbers: in the loaded
        // store's bytes (ids of its word table) or from the start of the next store's
        // words (the lexicon's ids).
        std::size_t wordsAt = 0, wordsLength = 0;
    };
    const Record* Previous(const std::string& path, const FileStamp& stamp) const;
    Record& Next(const std::string& path, const FileStamp& stamp);
    bool Parse();
    // Creates the next store's file with room for its header; false when it failed.
    bool StartNextFile();
    // Writes the words gathered so far.
    void WriteWords();

    std::string path_;
    std::string key_;
    std::chrono::nanoseconds settle_;
    std::chrono::system_clock::time_point start_;

    std::string loaded_; // the last run's store, whole
    std::unordered_map<std::string, Record> previous_;
    std::vector<std::string_view> previousWords_; // by id, from 1
    std::vector<Lexicon::Id> remap_;              // previous id -> lexicon id (0: not yet)
    RunOutputs lastOutputs_;
    bool hasLastOutputs_ = false;

    std::vector<std::string> nextPaths_; // in the order first remembered
    std::unordered_map<std::string, Record> next_;
    // The next store's file, under a temporary name beside path_ until Save: a header
    // to be filled in, then the words, written in pieces.
    std::unique_ptr<TemporaryFile> nextFile_;
    std::unique_ptr<OutputFile> nextOut_;
    Status nextStatus_;
    std::string words_; // the words not yet written
    std::uint64_t wordsWritten_ = 0;
    Checksum checksum_;
    RunOutputs outputs_;
    bool hasOutputs_ = false;
};

} // namespace trovella
