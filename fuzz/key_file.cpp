// Reads the input as a key-binding file, then writes the bindings it made and reads
// that file back: what the writer writes must read again.
#include "cmn/framework/KeyBindings.h"
#include "fuzz/FuzzSupport.h"
#include "platform/FileSystem.h"

#include <cstdlib>

namespace {

constexpr int kMenuCommands[] = {100, 101, 102};
constexpr int kMenuNames[] = {14500, 14501, 14502, 0};
constexpr int kShortcutCommands[] = {200, 201};
constexpr int kShortcutNames[] = {14503, 14504, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Quiet();
    const std::string input = fuzz::ScratchFile("input.key", data, size);
    const std::string output = fuzz::ScratchFolder() + "/output.key";
    platform::RemoveFile(output.c_str());
    KeybdMgr manager(kMenuCommands, kMenuNames, kShortcutCommands, kShortcutNames, nullptr);
    manager.LoadKeyFile(input.c_str());
    manager.LoadKeyFile(output.c_str());
    KeybdMgr again(kMenuCommands, kMenuNames, kShortcutCommands, kShortcutNames, nullptr);
    again.LoadKeyFile(output.c_str());
    for (int key = 0; key < kKeyCodeCount; ++key)
        for (int state = 0; state < kKeyStateCount; ++state)
            if (again.GetBindingKind(key, state) != manager.GetBindingKind(key, state))
                std::abort();
    return 0;
}
