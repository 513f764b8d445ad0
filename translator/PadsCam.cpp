/*
 * Stores a new document under a free name: with "A" and "A1" taken, another request for "A" gives
 * "A2".
 */
#include "translator/PadsCam.h"

TPADSCamDocument* TPADSCamDocumentList::Add(const std::string& name)
{
    std::string unique = name;
    for (int suffix = 1; Find(unique) != nullptr; ++suffix)
        unique = name + std::to_string(suffix);
    auto document = std::make_unique<TPADSCamDocument>(m_owner);
    document->Name = unique;
    return AddPadsItemObject(unique, std::move(document));
}
