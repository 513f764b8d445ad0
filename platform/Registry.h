#pragma once

#include <cstddef>
#include <string>

// The registry, read only, as a per-user text file: "registry" in the configuration
// folder (platform/Folders.h). Each key is a header line with its full path under its
// root, each value a line of its name, '=' and the value's text taken as is ('@' names
// the key's default value); names match ignoring ASCII case:
//
//   [HKEY_CLASSES_ROOT\VarnelDesignFile\Shell\Open\Command]
//   @="/opt/host/bin/host" "%1"
//
// No file, no key: the program is "not registered".
namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

std::string RegistryFilePath();

// Whether the key exists.
bool RegKeyExists(RegistryRoot root, const std::string& keyPath);
// The value `valueName` of the key (empty name: the default value). False when the key
// or value is missing or the text does not fit `maxBytes` with its terminator.
bool RegQueryString(RegistryRoot root, const std::string& keyPath, const std::string& valueName,
                    std::string* out, std::size_t maxBytes);

}  // namespace platform
