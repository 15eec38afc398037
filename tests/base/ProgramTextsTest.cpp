// Loading the program texts as the launcher does: the failure messages, GetText, and the
// shipped trvl.dat holding every text the program asks for.

#include "base/ProgramTexts.h"

#include "base/ProgramFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <string>
#include <vector>

namespace trovella {
namespace {

using test::ReadAll;
using test::TempDir;

TEST(ProgramTexts, StatusForEveryResult) {
    constexpr StatusCode kOk = StatusCode::kOk, kIo = StatusCode::kIoError,
                         kBad = StatusCode::kInvalidInput, kMemory = StatusCode::kUnavailable;
    const struct {
        int32_t r;
        StatusCode code;
        std::string message;
    } cases[] = {
        {1, kOk, ""},
        {77, kOk, ""},
        {0, kBad, "No program text was read."},
        {-2, kMemory, "Particular memory allocation error."},
        {-3, kBad, "Too much program text."},
        {-4, kBad, "Text not recovered."},
        {-5, kBad, "Error -5"},
        {-6, kBad, "File is empty."},
        {-7, kIo, "Error reading file."},
        {-8, kMemory, "General memory allocation error."},
        {-9, kBad, "Error -9"},
        {-10, kBad, "Error -10"},
        {-500, kBad, "Error -500"},
        {-501, kBad, "Missing string at line 1."},
        {-1000, kBad, "Missing string at line 500."},
        {-1001, kBad, "String too long at line 1."},
        {-1500, kBad, "String too long at line 500."},
        {-1501, kBad, "Duplicate in program text at line 1."},
        {-1512, kBad, "Duplicate in program text at line 12."},
        {-2100, kBad, "Duplicate in program text at line 600."},
    };
    for (const auto& c : cases) {
        const Status status = ProgramTextLoadStatus(c.r, "/x/trvl.dat");
        EXPECT_EQ(status.message(), c.message) << c.r;
        EXPECT_EQ(status.code(), c.code) << c.r;
    }
    // The path that was tried comes in the file system's encoding and is shown as 1252 text.
    const Status cannotOpen = ProgramTextLoadStatus(-1, "/home/Zo\xC3\xAB/trvl.dat");
    EXPECT_EQ(cannotOpen.message(),
              "Cannot open file containing program text.\r\n/home/Zo\xEB/trvl.dat");
    EXPECT_EQ(cannotOpen.code(), kIo);
}

TEST(ProgramTexts, FailedLoadsGiveTheirMessage) {
    TempDir dir;
    std::string twelve;
    for (int i = 1; i <= 11; ++i)
        twelve += std::to_string(i) + " text\n";
    twelve += "4 again\n";
    EXPECT_EQ(LoadProgramTextsFrom(dir.Write("dup.dat", twelve)).message(),
              "Duplicate in program text at line 12.");
    EXPECT_EQ(LoadProgramTextsFrom(dir.Write("empty.dat", "")).message(), "File is empty.");
    EXPECT_EQ(
        LoadProgramTextsFrom(dir.Write("long.dat", "1 a\n2 " + std::string(1025, 'x'))).message(),
        "String too long at line 2.");

    const std::string absent = dir / "absent.dat";
    EXPECT_EQ(LoadProgramTextsFrom(absent).message(),
              "Cannot open file containing program text.\r\n" + absent);
    // A bare name is looked for in the program's data folder, and the message names that path.
    EXPECT_EQ(LoadProgramTexts("no-such-texts.dat").message(),
              "Cannot open file containing program text.\r\n" +
                  JoinPath(ProgramDataFolder(), "no-such-texts.dat"));
    EXPECT_EQ(GetText(1), "");
}

TEST(ProgramTexts, GetText) {
    TempDir dir;
    ASSERT_EQ(LoadProgramTexts(dir.Write("t.dat", "1 Trovella\n2 " + std::string(1024, 'm') +
                                                      "\n[language 1]\n3 nur deutsch\n"))
                  .message(),
              "");
    EXPECT_EQ(GetText(1), "Trovella");
    EXPECT_EQ(GetText(2), std::string(1024, 'm'));
    EXPECT_EQ(GetText(3), ""); // only in language 1
    EXPECT_EQ(GetText(4), "");
    EXPECT_EQ(GetText(-1), "");
}

// Every program-text number that the program uses, and the two lines about the online
// manual that the file still carries.
std::vector<int> UsedNumbers() {
    std::vector<int> numbers;
    for (TextId text : kUsedTexts)
        numbers.push_back(static_cast<int>(text));
    numbers.push_back(82);
    numbers.push_back(83);
    return numbers;
}

TEST(ShippedProgramTexts, HoldEveryUsedText) {
    ASSERT_EQ(LoadProgramTexts(kProgramTextFile).message(), "");
    for (int n : UsedNumbers())
        EXPECT_NE(GetText(n), "") << "program text " << n;
    EXPECT_EQ(GetText(TextId::ProgramName), "Trovella");
    EXPECT_EQ(GetText(TextId::ProgramShortName), "TRVL");
    EXPECT_EQ(GetText(TextId::DataFolderName), "Trovella");
    EXPECT_EQ(GetText(TextId::CreateIndexFile), "Create index file");
    // The large display window keeps the width of its copy button while the listing's own
    // captions "Pause" and "Continue" equal these texts.
    EXPECT_EQ(GetText(TextId::DisplayPause), "Pause");
    EXPECT_EQ(GetText(TextId::DisplayContinue), "Continue");
}

TEST(ShippedProgramTexts, FitHowTheProgramUsesThem) {
    ASSERT_EQ(LoadProgramTexts(kProgramTextFile).message(), "");
    EXPECT_NE(GetText(TextId::FilesExcluded).find("99"), std::string::npos);
    EXPECT_NE(GetText(TextId::ExtensionNeverIndexed).find("ocx"), std::string::npos);
    // Every capital N of the text becomes the count in words.
    const std::string several = GetText(TextId::ChosenFilesNotInIndexedFolder);
    EXPECT_EQ(std::count(several.begin(), several.end(), 'N'), 1);
    // The user-manual addresses lead to the manual shipped beside the program.
    for (TextId n : {TextId::IndexManualPage, TextId::SearchManualPage})
        EXPECT_TRUE(std::filesystem::is_regular_file(JoinPath(ProgramDataFolder(), GetText(n))))
            << static_cast<int>(n);
    // Texts that the program follows with punctuation do not end in it themselves.
    for (TextId n : {TextId::CountingFiles, TextId::TotalNumberOfFiles, TextId::TotalSizeOfFiles,
                     TextId::NumberOfDifferentWords, TextId::ExcludedFileNotRelative})
        EXPECT_NE(GetText(n).back(), ':') << static_cast<int>(n);
    for (TextId n :
         {TextId::CountingFiles, TextId::NoFileFound, TextId::NoFileFoundApartFromExcluded,
          TextId::NoFileFoundWithSubfolders, TextId::NoFileFoundWithSubfoldersApartFromExcluded})
        EXPECT_NE(GetText(n).back(), '.') << static_cast<int>(n);
    // Missing and over-long texts are reported with their line only up to line 500.
    const std::string file = ReadAll(JoinPath(ProgramDataFolder(), kProgramTextFile));
    EXPECT_LT(std::count(file.begin(), file.end(), '\n'), 500);
}

} // namespace
} // namespace trovella
