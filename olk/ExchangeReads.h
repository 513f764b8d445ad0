#pragma once

#include "olk/AnalysisNet.h"

#include <cstdint>
#include <string>
#include <vector>

// The reading routines of the analyses. Each opens its own connection and closes it
// again; a connection that cannot be opened is shown as "ERROR: " and the status text,
// and the routine does nothing more. A walk ends at its end-of-list status; any other
// failure is shown too, and the routine goes on with what it read.
namespace olk {

class ExchangeClient;
class OlkUi;

bool OpenConnection(ExchangeClient& client, OlkUi& ui);
// Whether a walk goes on after `status`.
bool WalkContinues(std::int32_t status, OlkUi& ui);

// The design's net names in host order, with the progress box "Nets", which counts them;
// `designName` becomes the name of the design read in the same connection. True when the
// walk came to the end of the design's nets; a stop or a failure leaves the names read
// before it.
bool ReadNetNames(ExchangeClient& client, OlkUi& ui, std::vector<std::string>& names, std::string& designName);

// The nets that carry an attribute with the name, the value, or both (letter case
// ignored); none when both are empty. Lengths in display units (`unitsFactor`).
AnalysisNets CollectNetsByAttribute(ExchangeClient& client, OlkUi& ui, const std::string& attributeName,
                                    const std::string& attributeValue, double unitsFactor);

// The named nets in the order given. A net the host does not find is left out and the
// user is told which.
AnalysisNets CollectNamedNets(ExchangeClient& client, OlkUi& ui, const std::vector<std::string>& names,
                              double unitsFactor);

// Every net of the design, in host order.
AnalysisNets ReadAllNets(ExchangeClient& client, OlkUi& ui, double unitsFactor);

// Appends the nets' items of `kind` (copper lines into the trace segments, from-to
// connections into the connection segments). The user's input is let in between nets and
// every few hundred items of a net; a stop asks the host for no further item.
void ReadNetConnections(ExchangeClient& client, OlkUi& ui, AnalysisNets& nets, std::int32_t kind);

}  // namespace olk
