/*
 * Makes failed program checks abort, answers message boxes in code, and gives readers that need a
 * path a real file. Quiet installs the assert handler and the box presenter once, and both stay in
 * place for later inputs. ScratchFile writes into the folder that ScratchFolder creates on first
 * use, so reusing a name replaces the previous input's bytes.
 */
#include "fuzz/FuzzSupport.h"

#include "gen/GenAssert.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {
namespace {

// A failed check of the program is a finding like a sanitizer report: the process ends
// and the fuzzer keeps the input.
[[noreturn]] void AbortOnFailedCheck(const char* path, int line)
{
    std::fprintf(stderr, "a check of the program failed at %s(%d)\n", path, line);
    std::abort();
}

// Every box answers as if the user pressed its first button.
class FirstButton : public platform::MessageBoxPresenter {
public:
    platform::MessageBoxChoice Present(const platform::MessageBoxRequest& request) override
    {
        switch (request.buttons) {
        case platform::MessageBoxButtons::YesNo:
        case platform::MessageBoxButtons::YesNoCancel:
            return platform::MessageBoxChoice::Yes;
        default:
            return platform::MessageBoxChoice::Ok;
        }
    }
};

class Scratch {
public:
    Scratch()
    {
        const char* base = std::getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp rewrites the six X's in place, so
        // the string holds the real folder name afterwards.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tirvo-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("scratch folder");
            std::abort();
        }
        path = pattern;
    }
    ~Scratch()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

}  // namespace

void Quiet()
{
    static const bool done = [] {
        // The final 0 keeps a platform that the environment already names.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        SetAssertHandler(AbortOnFailedCheck);
        // Static because the presenter is registered by address and must outlive this lambda.
        static FirstButton boxes;
        platform::SetMessageBoxPresenter(&boxes);
        return true;
    }();
    static_cast<void>(done);
}

const std::string& ScratchFolder()
{
    static const Scratch scratch;
    return scratch.path;
}

std::string ScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFolder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::perror(path.c_str());
        std::abort();
    }
    return path;
}

Split SplitSelector(const std::uint8_t* data, std::size_t size)
{
    // Empty input must not be dereferenced; the bytes 05 41 42 give selector 5 and the two bytes
    // 41 42.
    if (size == 0)
        return {0, data, 0};
    return {data[0], data + 1, size - 1};
}

}  // namespace fuzz
