#pragma once

#include <memory>

// The stroke-font services the environment loads at start-up and holds until it goes.
// The documentation objects implement them and install their maker at start-up; the
// core services only ask them to load.
class StrokeFonts {
public:
    virtual ~StrokeFonts() = default;
    // Readies the fonts found from the program's start directory; false when a font the
    // program needs is missing.
    virtual bool Load(const char* startDirectory) = 0;
};

using StrokeFontsMaker = std::unique_ptr<StrokeFonts> (*)();

// The maker the environment uses; null until one is installed.
StrokeFontsMaker GetStrokeFontsMaker();
// Installs `maker`; null removes it. Answers the previous one.
StrokeFontsMaker SetStrokeFontsMaker(StrokeFontsMaker maker);
