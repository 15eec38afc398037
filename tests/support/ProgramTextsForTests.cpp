// Linked into the test binaries whose code shows program texts: loads trvl.dat from the
// program's folder (where the tests run) once, before any test.

#include "base/ProgramTexts.h"

#include <gtest/gtest.h>

namespace {

class ProgramTextsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(trovella::LoadProgramTexts("trvl.dat").message(), ""); }
};

[[maybe_unused]] ::testing::Environment* const kTexts =
    ::testing::AddGlobalTestEnvironment(new ProgramTextsEnvironment);

} // namespace
