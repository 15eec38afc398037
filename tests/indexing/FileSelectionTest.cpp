#include "indexing/FileSelection.h"

#include <gtest/gtest.h>

namespace trovella {
namespace {

TEST(FileSelection, ExcludedExtensionsMatchWholeEntries) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"s", false}, // within "bas", but no entry of its own
        {"c", false},   {"in", false},   {"db", false},      {"ss", false},
        {"x", false},   {"", false}, // README, Makefile, LICENSE
        {"BMP", true},               // lower-cased first
        {"gz", false},               // archive.tar.gz is judged by "gz"
        {"txt", false}, {"htm", false},  {"html", false},    {"htaccess", true},
        {"usri", true}, {"trvl", true},  {"xlsx", false},    {"bas", true},
        {"zip", true},  {"rsc ", false}, {"bas bat", false},
    };
    for (const auto& [extension, excluded] : cases)
        EXPECT_EQ(IsExcludedExtension(extension), excluded) << extension;
}

TEST(FileSelection, ExcludedFiles) {
    SelectionRules rules;
    rules.topFolder = "/t/";
    rules.excludedFiles = {"sub/old.txt", "win\\path.txt",
                           "\xC3\x9C"
                           "ber/a.txt",
                           ""};
    const FileSelection selection(rules);
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/t/notes.s", false},
        {"/t/readme.x", false},
        {"/t/a.BMP", true},
        {"/t/Makefile", false}, // no extension: judged by its content
        {"/t/.profile", false},
        {"/t/archive.tar.gz", false},
        {"/t/sub/old.txt", true},
        {"/t/SUB/Old.TXT", true},    // any letter case
        {"/t/other/old.txt", false}, // the same name elsewhere is kept
        {"/t/old.txt", false},
        {"/t/sub/old.txt.bak", false},
        {"/t/win/path.txt", true}, // "\" in an entry reads as "/"
        {"/t/\xC3\xBC"
         "ber/A.txt",
         true},              // UTF-8 capitals fold too
        {"/t/a.txt", false}, // the empty entry excludes nothing
    };
    for (const auto& [path, excluded] : cases)
        EXPECT_EQ(selection.IsExcludedFile(path), excluded) << path;
}

// With documents included, a document is taken by its kind even where its extension is
// on the excluded list (pdf); everything else stays as without them, and an excluded file
// stays excluded whatever its kind.
TEST(FileSelection, DocumentsAreTakenByTheirKindWhenIncluded) {
    struct Case {
        std::string path;
        DocumentKind kind;
        bool excludedWithout, excludedWith;
    };
    const std::vector<Case> cases = {
        {"/t/a.pdf", DocumentKind::Pdf, true, false},
        {"/t/a.PDF", DocumentKind::Pdf, true, false},
        {"/t/b.docx", DocumentKind::OfficeOpenXml, false, false},
        {"/t/b.xlsx", DocumentKind::OfficeOpenXml, false, false},
        {"/t/b.pptx", DocumentKind::OfficeOpenXml, false, false},
        {"/t/c.odt", DocumentKind::OpenDocument, false, false},
        {"/t/c.ods", DocumentKind::OpenDocument, false, false},
        {"/t/c.odp", DocumentKind::OpenDocument, false, false},
        {"/t/c.ott", DocumentKind::OpenDocument, false, false},
        {"/t/d.epub", DocumentKind::Epub, false, false},
        {"/t/e.xls", DocumentKind::None, true, true}, // excluded, and no kind that is read
        {"/t/e.zip", DocumentKind::None, true, true},
        {"/t/e.exe", DocumentKind::None, true, true},
        {"/t/e.doc", DocumentKind::None, false, false},
        {"/t/e.pdf.exe", DocumentKind::None, true, true},
        {"/t/sub/old.pdf", DocumentKind::Pdf, true, true}, // one of the excluded files
        {"/t/SUB/OLD.DOCX", DocumentKind::OfficeOpenXml, true, true},
    };
    SelectionRules rules;
    rules.topFolder = "/t/";
    rules.excludedFiles = {"sub/old.pdf", "sub/old.docx"};
    for (const bool include : {false, true}) {
        rules.includeDocuments = include;
        const FileSelection selection(rules);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path + (include ? " with documents" : " without documents"));
            EXPECT_EQ(selection.DocumentToTake(c.path), include ? c.kind : DocumentKind::None);
            EXPECT_EQ(selection.IsExcludedFile(c.path),
                      include ? c.excludedWith : c.excludedWithout);
        }
    }
    IndexSettings settings;
    EXPECT_FALSE(SelectionRulesFor(settings).includeDocuments);
    settings.includeDocuments = 1;
    EXPECT_TRUE(SelectionRulesFor(settings).includeDocuments);
}

TEST(FileSelection, FilesInTopFolder) {
    SelectionRules rules;
    rules.topFolder = "/T"; // the missing separator is added
    rules.excludeFilesInTopFolder = true;
    const FileSelection selection(rules);
    EXPECT_EQ(selection.TopFolder(), "/T/");
    EXPECT_TRUE(selection.IsExcludedFile("/T/a.txt"));
    EXPECT_FALSE(selection.IsExcludedFile("/T/s/a.txt"));
}

TEST(FileSelection, ExcludedFilepathStrings) {
    SelectionRules rules;
    rules.topFolder = "/top/";
    rules.excludedFilepaths = {"backup", "", "draft\\v1"};
    const FileSelection selection(rules);
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/top/Backup2/x.txt", true},  {"/top/x/OLD-BACKUP.txt", true}, {"/top/back/up.txt", false},
        {"/top/draft/v1/a.txt", true}, {"/top/draft/v2/a.txt", false},
    };
    for (const auto& [path, excluded] : cases)
        EXPECT_EQ(selection.IsExcludedFilepath(path), excluded) << path;
    EXPECT_FALSE(FileSelection(SelectionRules{}).IsExcludedFilepath("/top/backup"));
}

TEST(FileSelection, IncludedFolders) {
    struct Case {
        std::string folder;
        bool withoutOption, withOption;
    };
    const std::vector<Case> cases = {
        {"/t/docs", true, true},
        {"/t/docs/", true, true},
        {"/t/Docs", false, false}, // a folder of another name on Linux
        {"/t/docs/a", false, true},
        {"/t/docs/a/b", false, true},
        {"/t/docsold", false, false},
        {"/t/docs/backup", false, false}, // with the option, filepath strings apply
        {"/t/deep/x", true, true},        // "\deep\x\" read as "deep/x"
        {"/t/deep", false, false},
        {"/t/other", false, false},
        {"/elsewhere/docs", false, false},
    };
    for (bool option : {false, true}) {
        SelectionRules rules;
        rules.topFolder = "/t/";
        rules.includedSubfolders = {"docs", "\\deep\\x\\", "", "/"};
        rules.includeSubfoldersOfSubfolders = option;
        rules.excludedFilepaths = {"backup"};
        const FileSelection selection(rules);
        for (const Case& c : cases)
            EXPECT_EQ(selection.IsFolderIncluded(c.folder), option ? c.withOption : c.withoutOption)
                << c.folder << " option " << option;
        // The top folder answers whether its own files are taken.
        EXPECT_TRUE(selection.IsFolderIncluded("/t/"));
        rules.excludeFilesInTopFolder = true;
        EXPECT_FALSE(FileSelection(rules).IsFolderIncluded("/t"));
    }
}

TEST(FileSelection, MinimumSize) {
    SelectionRules rules;
    for (const std::int32_t minimum : {0, -5}) {
        rules.minimumFileSize = minimum;
        EXPECT_TRUE(FileSelection(rules).PassesMinimumSize(0)) << minimum;
    }
    rules.minimumFileSize = 1000;
    const FileSelection selection(rules);
    EXPECT_FALSE(selection.PassesMinimumSize(999));
    EXPECT_TRUE(selection.PassesMinimumSize(1000));
}

// One reading of the settings for the run, the index window and trvl: folder names
// keep their spaces, excluded files are whole lines, filepath strings are trimmed.
TEST(SelectionRulesFor, ReadsTheSettingsAsTheRunTakesThem) {
    IndexSettings s;
    s.topFolder = "/t";
    s.includedFolders = " lead\r\n\r\ntrail ";
    s.excludedFiles = "a.txt\r\n\r\n  b.txt  ";
    s.excludedFilepaths = " x , ,y";
    s.excludeFilesInTopFolder = 1;
    s.includeSubfoldersOfSubfolders = 2;
    s.excludeSpecialLetters = 0;
    const struct {
        std::string size;
        std::int32_t bytes;
    } sizes[] = {{" 12 ", 12}, {"", 0}, {"abc", 0}, {"2147483647", 2147483647}};
    for (const auto& c : sizes) {
        s.minimumFilesize = c.size;
        const SelectionRules r = SelectionRulesFor(s);
        EXPECT_EQ(r.topFolder, "/t/");
        EXPECT_EQ(r.includedSubfolders, (std::vector<std::string>{" lead", "trail "}));
        EXPECT_EQ(r.excludedFiles, (std::vector<std::string>{"a.txt", "b.txt"}));
        EXPECT_EQ(r.excludedFilepaths, (std::vector<std::string>{"x", "y"}));
        EXPECT_TRUE(r.excludeFilesInTopFolder);
        EXPECT_FALSE(r.includeSubfoldersOfSubfolders); // 2 is the greyed box
        EXPECT_FALSE(r.excludeSpecialLetters);
        EXPECT_EQ(r.minimumFileSize, c.bytes) << c.size;
    }
    EXPECT_TRUE(SelectionRulesFor(IndexSettings{}).includedSubfolders.empty());
}

} // namespace
} // namespace trovella
