#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// One play of a macro file: the scanner over a stack of open files (the played file
// and the files its Call statements open), the parser, and the statements they run.
// Plays may nest (a command that plays another macro); the open files of all plays
// together are limited.
class MacroPlayer {
public:
    static constexpr int kMaxOpenFiles = 8;
    static constexpr int kMaxTokenLength = 100;

    MacroPlayer();
    ~MacroPlayer();
    MacroPlayer(const MacroPlayer&) = delete;
    MacroPlayer& operator=(const MacroPlayer&) = delete;

    // Opens the file to play; warning 5008 when it cannot be opened.
    bool Open(const char* name);
    // Runs every statement to the end of the file.
    void Run();

    // The player whose statement runs now; null outside a play.
    static MacroPlayer* Current();
    const char* FileName() const;
    int LineNumber() const;

    // The next token of the scanner, for the key-binding file's parser, which shares
    // it: the macro parser's token kind (0 at the end) and its text or null.
    int NextToken(std::string** value);

    // A problem of a file read as data (the key-binding file), kept in place of a box.
    struct Problem {
        enum Kind { kBadCharacters, kSyntaxError, kBadKey } kind;
        int line;
        std::string text;  // the characters, the parser's words or the key text
    };
    // Gathers the problems into `problems` in place of a message box each; null shows
    // the boxes again. Characters of one line that start no token make one problem.
    void GatherProblems(std::vector<Problem>* problems) { m_problems = problems; }
    // Keeps a problem of the reader's own; false when problems are not gathered.
    bool AddProblem(Problem problem);

    // Scanner side.
    static std::string Unquote(const char* text, std::size_t length);
    void NextLine();
    void CharacterError(char c);
    void TokenTooLong();
    // Closes the current file; true when a file below it goes on.
    bool EndOfFile();

    // Parser side; every string handed over is the player's to delete.
    void ParserError(const char* message);
    void BeginMacro(std::string* name);
    void AddArgument(std::string* name, std::string* value);
    void SetCommand(std::string* keyword);
    // Runs the command set last with the arguments collected for it.
    void RunCommand();
    // Forgets the pending command and its arguments.
    void DropArguments();
    void ShowMessage(std::string* text);
    void ShowPrompt(std::string* text);
    void BeginBatch(std::string* path);
    void EndBatch();
    void CallFile(std::string* name);

private:
    struct InputFile {
        std::string name;
        std::FILE* file;
        int line;
    };

    bool PushFile(const std::string& name);

    void* m_scanner = nullptr;
    std::vector<InputFile> m_files;
    bool m_tokenTooLong = false;
    std::vector<Problem>* m_problems = nullptr;
    std::unique_ptr<std::string> m_command;
    MacroPlayer* m_outer = nullptr;
};
