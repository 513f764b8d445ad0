/*
 * Stores a topic's name and supplies the default connection hooks, which a derived topic may
 * override.
 */
#include "cmn/core/MmfObj.h"

#include "gen/GenAssert.h"

#include <algorithm>
#include <cstring>

MmfObj::~MmfObj() = default;

void MmfObj::OnReattach()
{
}

bool MmfObj::IsTerminated()
{
    // With this default, a topic in use refuses other clients until its connection is released.
    return false;
}

int MmfObj::GetName(char* buffer, int size) const
{
    if (!GEN_CHECK(buffer != nullptr) || !GEN_CHECK(size > 0))
        return 0;
    const char* name = m_name ? m_name.get() : "";
    // "Panel" with size 4 gives "Pan" and 3; size 1 gives only the terminator.
    const std::size_t length = std::min(std::strlen(name), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, name, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

void MmfObj::SetName(const char* name)
{
    m_name.reset();
    if (name == nullptr)
        return;
    const std::size_t length = std::strlen(name);
    m_name.reset(new char[length + 1]);
    std::memcpy(m_name.get(), name, length + 1);
}
