#pragma once
// The program's version, "major.minor". Its one source is project(VERSION ...) in the
// top CMakeLists.txt, which hands it to every target of the engine as TROVELLA_VERSION.

#include <string>
#include <string_view>

#ifndef TROVELLA_VERSION
#error "TROVELLA_VERSION is defined by the build (project VERSION in CMakeLists.txt)"
#endif

namespace trovella {

inline constexpr std::string_view kProgramVersion = TROVELLA_VERSION;

// A version "major.minor" read as a decimal number and multiplied by 100, written as
// a whole number when it has no fraction: "6.7" -> "670", "6.10" -> "610", "6" ->
// "600", "6.123" -> "612.3". Anything but digits and one point gives "0".
std::string VersionTimes100(std::string_view version);

} // namespace trovella
