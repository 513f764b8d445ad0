#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// The host's interfaces as the runtime calls them: only the operations the runtime
// uses. The host owns every object behind them and outlives the program's use of
// them; the runtime only observes. PadsToZorp has no host, so all of them are null.

// Errors of the host's object interfaces.
class EOleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A status the host reported as a failure (negative), raised in the caller.
class EOleSysError : public EOleError {
public:
    explicit EOleSysError(std::int32_t status);
    std::int32_t Status() const { return m_status; }

private:
    std::int32_t m_status;
};

// Raises EOleSysError for a failure status.
void OleCheck(std::int32_t status);

// A server module of the host (an editor or a service).
class IServerModule {
public:
    virtual ~IServerModule() = default;
};

// Runs named processes of the host.
class IProcessLauncher {
public:
    virtual ~IProcessLauncher() = default;
    virtual std::int32_t PostMessage(const std::string& processName, const char* parameters,
                                     int parameterSize, int flags) = 0;
};

// A section/key/value store of the host's options.
class IStorageReader {
public:
    virtual ~IStorageReader() = default;
    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) = 0;
    virtual int ReadInteger(const std::string& section, const std::string& key, int defaultValue) = 0;
};

class IStorageWriter {
public:
    virtual ~IStorageWriter() = default;
    virtual void ClearSection(const std::string& section) = 0;
    virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void WriteInteger(const std::string& section, const std::string& key, int value) = 0;
};

// The host's options manager: storages named by a document-kind prefix or a file name.
class IOptionsManager {
public:
    virtual ~IOptionsManager() = default;
    virtual std::unique_ptr<IStorageReader> OpenReader(const std::string& fileName) = 0;
    virtual std::unique_ptr<IStorageWriter> OpenWriter(const std::string& storageName) = 0;
    // Nonzero when options for the prefix exist in the named file.
    virtual int OptionsExist(const std::string& prefix, const std::string& fileName) = 0;
};

// The host's translation of form texts.
class ITranslationManager {
public:
    virtual ~ITranslationManager() = default;
    // The translation of `key` in `context`; false when there is none.
    virtual bool Translate(const std::string& context, const std::string& key, std::string* translation) = 0;
    virtual void SetContext(const std::string& context) = 0;
    // Nonzero when the manager translates.
    virtual int IsTranslating() = 0;
};

// The host's dialog font: face, size in points, style and colour (0x00BBGGRR).
struct ClientDialogFont {
    bool use = false;
    std::string faceName;  // UTF-8
    int size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint32_t color = 0;
    int charset = 1;
};

// The host's client.
class IClient {
public:
    virtual ~IClient() = default;
    // The host's dialog font; a client without one leaves `use` false.
    virtual void GetDialogFont(ClientDialogFont& font) { font.use = false; }
    // The server module that serves the given server text; null when none.
    virtual IServerModule* GetServerModule(const std::string& serverText) = 0;
    // The client's process launcher, null when it has none.
    virtual IProcessLauncher* ProcessLauncher() = 0;
    virtual IOptionsManager* OptionsManager() = 0;
};

// The document the running server works on.
class IServerDocument {
public:
    virtual ~IServerDocument() = default;
    // The document kind, such as "PCB".
    virtual std::string Kind() = 0;
};

// The host's workspace.
class IWorkspace {
public:
    virtual ~IWorkspace() = default;
    // The server text that belongs to a server name; empty when none.
    virtual std::string ServerTextOf(const std::string& serverName) = 0;
};
