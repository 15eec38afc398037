#pragma once
// A project for index-run tests: a top folder, an output folder beside it, settings that
// take every text file, and the index file's text restored for comparison.

#include "base/SqueezeBinding.h"
#include "indexing/IndexRun.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace trovella::test {

// The text of a compressed index file; "" (and a failure) when it cannot be restored.
inline std::string Decompress(const std::string& path) {
    const SqueezeApi* api = nullptr;
    if (const Status bound = BindSqueeze(api); !bound.ok()) {
        ADD_FAILURE() << bound.message();
        return "";
    }
    TempDir tmp;
    const std::string text = tmp / "index.txt";
    EXPECT_NE(api->alb(), 0);
    const std::int32_t r = api->dcf(path.c_str(), text.c_str(), 0);
    api->dalb();
    EXPECT_GE(r, 0) << path;
    return ReadAll(text);
}

struct RunProject {
    TempDir dir;
    std::string top = dir / "top";
    std::string out = dir / "out";
    IndexSettings settings;

    RunProject() {
        std::filesystem::create_directories(top);
        std::filesystem::create_directories(out);
        settings.projectName = "proj";
        settings.title = "Test title";
        settings.topFolder = top + "/";
        settings.outputFolder = out + "/";
        settings.minimumFilesize = "0";
        settings.excludeSpecialLetters = 0;
    }
    std::string Path(const std::string& relative) const { return top + "/" + relative; }
    std::string Write(const std::string& relative, const std::string& bytes) const {
        return dir.Write("top/" + relative, bytes);
    }
    std::string IndexPath() const { return out + "/proj_index.trvl"; }
    std::string DataPath() const { return out + "/proj_data.trvl"; }
    IndexRunRequest Request() const {
        IndexRunRequest r;
        r.settings = settings;
        return r;
    }
    IndexRunOutcome Start(Host& host) const {
        RunControl control;
        return StartIndexRun(Request(), host, control);
    }
    std::vector<std::string> OutputNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(out))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace trovella::test
