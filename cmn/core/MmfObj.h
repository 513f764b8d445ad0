#pragma once

#include <memory>

// A named endpoint of the exchange channel: the topic a client attaches to by name.
class MmfObj {
public:
    MmfObj() = default;
    MmfObj(const MmfObj&) = delete;
    MmfObj& operator=(const MmfObj&) = delete;
    virtual ~MmfObj();

    // Handles one request for `function`: reads `requestSize` bytes at `request`, writes
    // the reply at `reply` (at most `replyCapacity` bytes) and its size to *replySize.
    // Both areas lie in the connection's view; the reply overwrites the request.
    virtual bool HandleRequest(const char* function, const void* request, int requestSize, void* reply,
                               int replyCapacity, int* replySize) = 0;
    // A new connection has replaced a terminated one.
    virtual void OnReattach();
    // Whether the current connection has ended on this side, so a new client may take over.
    virtual bool IsTerminated();

    // Copies the name, cut to size − 1 characters and terminated; answers its length.
    int GetName(char* buffer, int size) const;
    void SetName(const char* name);

private:
    std::unique_ptr<char[]> m_name;
};
