#pragma once
// The output-file seam lies in base, where the files that every layer replaces are
// written through it too.

#include "base/OutputFile.h"
