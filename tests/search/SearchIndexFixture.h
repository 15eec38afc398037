#pragma once
// Index files on disk for the search tests: an index text compressed with squeeze as
// the index run leaves it, in a temporary folder that also serves as the user's data
// folder (where the text copy of a load goes).

#include "base/SqueezeBinding.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

namespace trovella::test {

// Index text lines, each followed by CR LF.
inline std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

class SearchIndexFolder {
public:
    // Compresses text into out/<name> and returns its path.
    std::string WriteIndex(const std::string& name, const std::string& text) const {
        const std::string source = dir.Write("source.txt", text);
        const std::string index = Path(name);
        std::filesystem::create_directories(std::filesystem::path(index).parent_path());
        const SqueezeApi* squeeze = nullptr;
        const Status bound = BindSqueeze(squeeze);
        EXPECT_NE(squeeze, nullptr) << bound.message();
        if (!squeeze)
            return index;
        EXPECT_NE(squeeze->alb(), 0);
        EXPECT_GE(squeeze->cf(source.c_str(), index.c_str(), 0), 0);
        squeeze->dalb();
        std::filesystem::remove(source);
        return index;
    }

    std::string Path(const std::string& name) const { return dir / ("out/" + name); }

    // The files left in the folder of the text copies (none after any load).
    std::size_t TextCopiesLeft() const {
        std::error_code ec;
        std::size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(dir / "xdg/Quillon Systems", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++n;
        return n;
    }

    TempDir dir;

private:
    // After dir: the folder is there before it is named, and named no more once it goes.
    ScopedEnv xdg_{"XDG_DATA_HOME", dir / "xdg"};
    ScopedEnv cache_{"XDG_CACHE_HOME", dir / "cache"};
};

} // namespace trovella::test
