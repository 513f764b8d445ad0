/*
 * Answers name requests with either the set name or the host's own name.
 */
#include "QEN/hostlink/QenComponent.h"

#include "gen/GenAssert.h"

#include <cstring>

QenComponent::QenComponent(short id) : Component(id) {}

QenComponent::~QenComponent() = default;

int QenComponent::GetName(char* buffer, int length, int option)
{
    if (option == 0)
        return Component::GetName(buffer, length, 0);
    if (!GEN_CHECK(buffer != nullptr && length > 0))
        return 0;
    const int size = hostName.GetLength();
    // The terminator needs room too: a 7-character name needs length 8. A longer name is refused,
    // not cut.
    if (!GEN_CHECK(size < length)) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, hostName.GetString(), static_cast<std::size_t>(size) + 1);
    return size;
}
