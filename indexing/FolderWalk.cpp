#include "indexing/FolderWalk.h"

#include "indexing/FileSelection.h"
#include "indexing/FolderListing.h"
#include "indexing/IndexText.h"

#include <filesystem>

namespace trovella {

namespace {

class Walker {
public:
    Walker(const SelectionRules& rules, WalkPass pass, const WalkFileHandler& onFile,
           const RunControl& control, Host& host, FileCheckMemory* memory)
        : selection_(rules), pass_(pass), onFile_(onFile), control_(control), host_(host),
          memory_(memory) {}

    WalkResult Run() {
        WalkFolder(selection_.TopFolder());
        return std::move(result_);
    }

private:
    // false when the walk is to end.
    bool WalkFolder(const std::string& folder) {
        FolderEntries entries;
        if (const std::error_code ec = ListFolder(folder, entries)) {
            // One unreadable folder deep in a large tree must not cost the whole run.
            if (folder != selection_.TopFolder()) {
                result_.skippedFolders.push_back(folder);
                return true;
            }
            result_.error = ec.message();
            result_.errorFolder = folder;
            return false;
        }
        result_.skippedLinks += entries.links;
        if (!(selection_.ExcludesFilesInTopFolder() && folder == selection_.TopFolder())) {
            for (const std::string& name : entries.files) {
                if (!VisitFile(folder + name))
                    return false;
                if (!ContinueAfterStep())
                    return false;
            }
        }
        if (!selection_.HasIncludedSubfolders())
            return true;
        for (const std::string& name : entries.folders) {
            const std::string path = folder + name;
            if (selection_.IsFolderIncluded(path) && !WalkFolder(path + '/'))
                return false;
            if (!ContinueAfterStep())
                return false;
        }
        return true;
    }

    // false when the handler ended the walk.
    bool VisitFile(const std::string& path) {
        FileStamp stamp;
        if (pass_ == WalkPass::Indexing) {
            if (!StampFile(path, stamp))
                return true;
            return Hand(path, stamp, TextFileType{});
        }
        if (selection_.IsExcludedFile(path) || selection_.IsExcludedFilepath(path))
            return true;
        if (!StampFile(path, stamp)) {
            // A file that is gone is passed over; one that is there but cannot be looked at
            // (a path too long for the system, a folder that may be listed but not searched)
            // is named, as an unreadable folder is.
            std::error_code ec;
            if (std::filesystem::exists(path, ec) || ec)
                result_.skippedFiles.push_back(path);
            return true;
        }
        TextFileType type;
        type.document = selection_.DocumentToTake(path);
        if (type.document != DocumentKind::None) {
            // A document is no text file; whether it can be read is for its reader to say.
            type.lineMode = kLineModeCrLf;
        } else if (!memory_ || !memory_->Recall(path, stamp, type)) {
            type.lineMode = selection_.CheckFileType(path, &type.encoding);
            if (memory_)
                memory_->Remember(path, stamp, type);
        }
        if (!selection_.PassesMinimumSize(stamp.size))
            return true;
        if (type.lineMode == kTextFileReadError) {
            result_.skippedFiles.push_back(path);
            return true;
        }
        if (type.lineMode < 1)
            return true;
        if (!IsStorableRelativePath(std::string_view(path).substr(selection_.TopFolder().size()))) {
            ++result_.skippedForName;
            return true;
        }
        return Hand(path, stamp, type);
    }

    bool Hand(const std::string& path, const FileStamp& stamp, const TextFileType& type) {
        if (onFile_(path, stamp, type))
            return true;
        result_.stopped = true;
        return false;
    }

    bool ContinueAfterStep() {
        host_.Yield();
        if (!control_.StopRequested())
            return true;
        result_.stopped = true;
        return false;
    }

    FileSelection selection_;
    WalkPass pass_;
    const WalkFileHandler& onFile_;
    const RunControl& control_;
    Host& host_;
    FileCheckMemory* memory_;
    WalkResult result_;
};

} // namespace

WalkResult WalkFiles(const SelectionRules& rules, WalkPass pass, const WalkFileHandler& onFile,
                     const RunControl& control, Host& host, FileCheckMemory* memory) {
    return Walker(rules, pass, onFile, control, host, memory).Run();
}

} // namespace trovella
