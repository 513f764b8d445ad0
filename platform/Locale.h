#pragma once

#include <cstdint>
#include <string>

// The system's language as a Windows locale identifier (LCID).
namespace platform {

// The LCID of a POSIX locale name ("de_DE.UTF-8", "es_ES@euro", "ja"): its language and
// territory looked up in a table of common locales; a language alone takes its
// primary territory. 0x0409 (English, United States) for "C", "POSIX", empty or unknown names.
std::uint32_t LcidOfLocaleName(const std::string& name);
// The LCID of the locale of messages: $LC_ALL, else $LC_MESSAGES, else $LANG.
std::uint32_t SystemDefaultLcid();
// The locale's three-letter abbreviated language name ("ENU" for 0x0409, "DEU" for
// 0x0407); "ENU" for a locale the table does not know.
std::string AbbreviatedLanguageName(std::uint32_t lcid);

}  // namespace platform
