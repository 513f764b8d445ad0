#pragma once

#include "protocol/ParameterBlock.h"

#include <functional>

class ZubTopicObj;

// The table from exchange function name ("ZUB_" and the export's name) to its handler.
// Names compare as AString compares them: exactly, or without regard to ASCII case
// while AString::CaseSensitive is off. Turning the switch does not disturb the table.
class ZubFunctionRegistry {
public:
    // A member operation of the topic (or a callable taking the topic first) answering
    // an exchange status, 0 for success.
    using Handler = std::function<int(ZubTopicObj& topic, ParameterBlock& request, ParameterBlock& reply)>;

    // Registers `handler` under `name`; a name already present keeps its first handler.
    static bool Register(const char* name, Handler handler);
    // Runs the handler of `name` on `topic`; 32121 when the name is not registered.
    static int Dispatch(const char* name, ZubTopicObj* topic, ParameterBlock& request, ParameterBlock& reply);
    // Forgets every registration; a later Register starts a new table.
    static void Destroy();
};
