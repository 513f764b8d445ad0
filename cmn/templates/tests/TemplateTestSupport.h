/*
 * Gives template tests a repeatable setting: two guards that replace process-wide state, the item
 * stamp source and the TZ variable, and put back what they found when they end, and a helper that
 * joins names into an entry path. Guards of one kind that overlap have to end in the reverse order
 * of their creation.
 */
#pragma once

#include "cmn/templates/TechnologyTemplate.h"
#include "testsupport/TempDir.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace templatetest {

// A fixed writer and clock for item stamps, installed while it lives.
class FixedStamp : public ItemStampSource {
public:
    // The user and time members are declared before m_previous, so they are already set when this
    // object is installed as the source.
    explicit FixedStamp(std::time_t when = 1700000000, std::string who = "ann")
        : user(std::move(who)), now(when), m_previous(SetItemStampSource(this))
    {
    }
    ~FixedStamp() override { SetItemStampSource(m_previous); }
    std::string UserName() override { return user; }
    std::time_t Now() override { return now; }

    std::string user;
    std::time_t now;

private:
    ItemStampSource* m_previous;
};

// The time zone for the object's lifetime (a POSIX TZ text).
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_had = true;
            // Copied, since the text getenv points to may not outlive the setenv below.
            m_old = old;
        }
        setenv("TZ", zone, 1);
        // Makes the C library take over the changed variable.
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

inline std::string Path(std::initializer_list<std::string> names)
{
    std::string path;
    for (const std::string& name : names)
        path += TechnologyTemplate::kSeparator + name;
    // Two names give separator, name, separator, name; an empty list gives the separator alone.
    return names.size() == 0 ? std::string(1, TechnologyTemplate::kSeparator) : path;
}

}  // namespace templatetest
