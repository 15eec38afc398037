#pragma once
// The program texts by name. Each value is the text's number in the program-text file
// (trvl.dat); the comment quotes the English text (shortened where long) and says where
// it shows when the name alone does not.

namespace trovella {

enum class TextId : int {
    // "Trovella": the program's name
    ProgramName = 1,
    // "manual/index_module.htm": the index module's page of the user manual
    IndexManualPage = 2,
    // "manual/search_module.htm": the search module's page of the user manual
    SearchManualPage = 3,
    // "Index Module": the index window's caption after the program's
    IndexModuleName = 4,
    // "Search Module": the search window's caption after the program's
    SearchModuleName = 5,
    // "http://www.quillon-systems.example/": the program's web address
    WebAddress = 6,
    // "TRVL": the program's short name
    ProgramShortName = 7,
    // "Settings saved.": the pop-up after saving settings
    SettingsSaved = 17,
    // "Exclude files and words with accented letters"
    // The check box that leaves out files and words with accented letters
    ExcludeAccentedLetters = 18,
    // "Give the project a name and a title, choose the top folder of..."
    // The index window's introduction
    IndexIntroduction = 19,
    // "Files to be excluded, one per line, as paths relative to the ..."
    // The tool tip of the excluded-files box
    ExcludedFilesTip = 20,
    // "Please specify the top folder first.": asked for before choosing subfolders or a file
    SpecifyTopFolderFirst = 23,
    // "Select the subfolders to be included": the subfolder dialog's caption
    SelectSubfoldersCaption = 24,
    // "No subfolders are included."
    NoSubfoldersIncluded = 25,
    // "One subfolder is included."
    OneSubfolderIncluded = 26,
    // "subfolders are included.": follows the count in words
    SubfoldersIncluded = 27,
    // "Please enter a project name."
    EnterProjectName = 28,
    // "The top folder has no subfolders."
    TopFolderHasNoSubfolders = 29,
    // "Pause": the index-run button while a run goes on
    PauseButton = 30,
    // "The index run is paused.  Click on OK to continue or on Cance..."
    IndexRunPaused = 31,
    // "Copy selection to clipboard"
    CopySelectionToClipboard = 32,
    // "Copy to clipboard"
    CopyToClipboard = 33,
    // "Please enter a title for the project."
    EnterTitle = 34,
    // "Please specify the top folder."
    SpecifyTopFolder = 35,
    // "The top folder does not exist."
    TopFolderDoesNotExist = 36,
    // "Please specify the output folder."
    SpecifyOutputFolder = 37,
    // "The output folder does not exist."
    OutputFolderDoesNotExist = 38,
    // "The file": before a path
    TheFile = 40,
    // "does not lie in a folder that is indexed.": after TheFile and a path
    NotInIndexedFolder = 41,
    // "Files with the extension ocx are never indexed, so they need ..."
    // "ocx" stands for the extension
    ExtensionNeverIndexed = 42,
    // "Counting files to be indexed"
    CountingFiles = 43,
    // "Total number of files"
    TotalNumberOfFiles = 45,
    // "Total size of files"
    TotalSizeOfFiles = 46,
    // "Number of different words"
    NumberOfDifferentWords = 47,
    // "Write error": the title of a write failure
    WriteError = 48,
    // "The lexicon could not be written to the index file."
    LexiconNotWritten = 49,
    // "Create index file": the index-run button at rest
    CreateIndexFile = 50,
    // "Please first choose in the list beside the button what is to ..."
    ChooseWhatToClear = 51,
    // "The top folder contains no files."
    TopFolderHasNoFiles = 53,
    // "is already excluded.": after TheFile and a path
    AlreadyExcluded = 54,
    // "99 files are excluded.": "99" stands for the count
    FilesExcluded = 55,
    // "This excluded file is not given relative to the top folder"
    ExcludedFileNotRelative = 56,
    // "Excluded files": the title of ExcludedFileNotRelative
    ExcludedFiles = 57,
    // "Do you really want to reset all settings": the first line of the reset question
    ResetQuestion = 58,
    // "to their default values?": its second line
    ResetQuestionEnd = 59,
    // "Trovella builds a word index over the files of a folder tree ..."
    // The launcher's introduction: first paragraph
    Introduction = 60,
    // "1.  The index module reads the text and HTML files under a to...": its first step
    IntroductionIndexing = 61,
    // "2.  The search module loads an index file and lists the files...": its second step
    IntroductionSearching = 62,
    // "3.  A report then shows every occurrence in its context, in y...": its third step
    IntroductionReports = 63,
    // "Specify the top folder of the indexed files": the folder dialog's caption
    SpecifyIndexedTopFolder = 64,
    // "Specify index file": the file dialog's caption
    SpecifyIndexFile = 65,
    // "The search words have been changed since the last search."
    SearchWordsChanged = 66,
    // "Please click on 'Search' before asking for a report."
    SearchBeforeReport = 68,
    // "Specify the file to be searched": the file dialog's caption
    SpecifyFileToSearch = 71,
    // "The file must lie in the top folder or in one of its subfolders."
    FileOutsideTopFolder = 72,
    // "Specify file"
    SpecifyFile = 73,
    // "Search a single indexed file"
    SearchSingleFile = 74,
    // "The file is not one of the indexed files."
    FileNotIndexed = 75,
    // "Please specify the file to be searched."
    SpecifyFileToBeSearched = 76,
    // "by clicking on the button of that name.": ends a sentence that names a button
    ByClickingOnThatButton = 86,
    // "Include the subfolders of the included subfolder"
    IncludeSubfoldersOfSubfolder = 88,
    // "Include the subfolders of the included subfolders"
    IncludeSubfoldersOfSubfolders = 89,
    // "No file to be indexed was found in the top folder"
    NoFileFound = 90,
    // "No file to be indexed was found in the top folder apart from ..."
    NoFileFoundApartFromExcluded = 91,
    // "No file to be indexed was found in the top folder or the incl..."
    NoFileFoundWithSubfolders = 92,
    // "No file to be indexed was found in the top folder or the incl..."
    NoFileFoundWithSubfoldersApartFromExcluded = 93,
    // "The N files chosen do not lie in a folder that is indexed."
    // "N" stands for the count in words
    ChosenFilesNotInIndexedFolder = 98,
    // "Select files to be excluded": the file dialog's caption
    SelectFilesToExclude = 99,
    // "That's all.": closes a listing
    ThatsAll = 155,
    // "Close": the large display's close button
    CloseButton = 184,
    // "Copy to clipboard": the large display's copy button
    DisplayCopyToClipboard = 185,
    // "Copy selected text to clipboard": the large display's copy button while a listing runs
    DisplayCopySelection = 424,
    // "Pause": the large display's caption while a listing runs
    DisplayPause = 428,
    // "Continue": the large display's caption while a listing is paused
    DisplayContinue = 429,
    // "Trovella": the folder of the user's data
    DataFolderName = 310,
};

// Every text the program uses, so that a test can check that the shipped file holds them.
inline constexpr TextId kUsedTexts[] = {
    TextId::ProgramName,
    TextId::IndexManualPage,
    TextId::SearchManualPage,
    TextId::IndexModuleName,
    TextId::SearchModuleName,
    TextId::WebAddress,
    TextId::ProgramShortName,
    TextId::SettingsSaved,
    TextId::ExcludeAccentedLetters,
    TextId::IndexIntroduction,
    TextId::ExcludedFilesTip,
    TextId::SpecifyTopFolderFirst,
    TextId::SelectSubfoldersCaption,
    TextId::NoSubfoldersIncluded,
    TextId::OneSubfolderIncluded,
    TextId::SubfoldersIncluded,
    TextId::EnterProjectName,
    TextId::TopFolderHasNoSubfolders,
    TextId::PauseButton,
    TextId::IndexRunPaused,
    TextId::CopySelectionToClipboard,
    TextId::CopyToClipboard,
    TextId::EnterTitle,
    TextId::SpecifyTopFolder,
    TextId::TopFolderDoesNotExist,
    TextId::SpecifyOutputFolder,
    TextId::OutputFolderDoesNotExist,
    TextId::TheFile,
    TextId::NotInIndexedFolder,
    TextId::ExtensionNeverIndexed,
    TextId::CountingFiles,
    TextId::TotalNumberOfFiles,
    TextId::TotalSizeOfFiles,
    TextId::NumberOfDifferentWords,
    TextId::WriteError,
    TextId::LexiconNotWritten,
    TextId::CreateIndexFile,
    TextId::ChooseWhatToClear,
    TextId::TopFolderHasNoFiles,
    TextId::AlreadyExcluded,
    TextId::FilesExcluded,
    TextId::ExcludedFileNotRelative,
    TextId::ExcludedFiles,
    TextId::ResetQuestion,
    TextId::ResetQuestionEnd,
    TextId::Introduction,
    TextId::IntroductionIndexing,
    TextId::IntroductionSearching,
    TextId::IntroductionReports,
    TextId::SpecifyIndexedTopFolder,
    TextId::SpecifyIndexFile,
    TextId::SearchWordsChanged,
    TextId::SearchBeforeReport,
    TextId::SpecifyFileToSearch,
    TextId::FileOutsideTopFolder,
    TextId::SpecifyFile,
    TextId::SearchSingleFile,
    TextId::FileNotIndexed,
    TextId::SpecifyFileToBeSearched,
    TextId::ByClickingOnThatButton,
    TextId::IncludeSubfoldersOfSubfolder,
    TextId::IncludeSubfoldersOfSubfolders,
    TextId::NoFileFound,
    TextId::NoFileFoundApartFromExcluded,
    TextId::NoFileFoundWithSubfolders,
    TextId::NoFileFoundWithSubfoldersApartFromExcluded,
    TextId::ChosenFilesNotInIndexedFolder,
    TextId::SelectFilesToExclude,
    TextId::ThatsAll,
    TextId::CloseButton,
    TextId::DisplayCopyToClipboard,
    TextId::DisplayCopySelection,
    TextId::DisplayPause,
    TextId::DisplayContinue,
    TextId::DataFolderName,
};

} // namespace trovella
