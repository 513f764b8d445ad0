#pragma once

#include "platform/Window.h"

#include <cstdint>
#include <string>
#include <vector>

// One face the font chooser offers.
struct FontEntry {
    std::int32_t technology;
    // Always 1: only faces that exist are listed.
    std::int32_t available;
    char face[32];
};

// Knows where the stroke-font files ("<face>.chr") lie: the font directory given at
// start-up, else the directory of the running program. Checks at start-up that the
// required faces exist and lists the faces available.
class FontFndr {
public:
    explicit FontFndr(platform::WindowHandle owner);
    FontFndr(const FontFndr&) = delete;
    FontFndr& operator=(const FontFndr&) = delete;

    // Keeps the font directory and checks for "QUALITY", "BASIC" and "LCOM": a missing
    // QUALITY is an error and answers false (the program cannot start); the others
    // are warned about.
    bool CheckRequiredFonts(const char* fontDir);
    // The face's file in the font directory (programDir false) or the program's
    // directory, cut to size - 1 characters; the length, 0 when there is no directory.
    int GetFontPath(char* buffer, int size, const char* face, bool programDir) const;
    // Walk the faces available; the list is made on the first GetFirst and kept.
    bool GetFirst(FontEntry* out);
    bool GetNext(FontEntry* out);

    // The running program's directory unless set otherwise.
    void SetProgramDirectory(const char* directory);

private:
    void ListFaces();
    // False when the directory cannot be listed.
    bool ListFacesIn(const std::string& directory);

    std::string fontDirectory;
    std::string programDirectory;
    platform::WindowHandle owner;
    std::vector<FontEntry> entries;
    bool listed = false;
    std::size_t next = 0;
};
